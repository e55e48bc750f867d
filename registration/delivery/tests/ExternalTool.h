// Outside checkers the tests run as programs: Debian's zint draws PDF417 symbols for comparison and
// zxing-cpp's ZXingReader decodes the ones we draw.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "registration/delivery/EncodePdf417.h"

namespace deliverytest {

// The program's standard output, or nothing when it could not run or exited with an error.
std::optional<std::string> RunTool(const std::string& command);

// zint's module rows for the bytes as one byte-compacted symbol at level 6 and the given size.
std::optional<std::vector<std::string>> ZintModuleRows(const std::vector<uint8_t>& bytes, int columns,
                                                       int rows);

// The bytes ZXingReader reads from a PNG holding one PDF417 symbol.
std::optional<std::vector<uint8_t>> DecodePdf417Png(const std::filesystem::path& png);

// The symbol drawn black on white, `moduleWidth` by `rowHeight` pixels a module, inside a quiet
// zone of `quiet` modules, written as PNG.
bool WriteSymbolPng(const Pdf417Symbol& symbol, int moduleWidth, int rowHeight, int quiet,
                    const std::filesystem::path& png);

std::filesystem::path ShotFolder();

}  // namespace deliverytest
