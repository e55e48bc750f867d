// Reads "<clear before write 0 or 1> <hex UTF-8 text>" lines; for each, prints the text with a line
// break through a FileDisplayer into a new file and answers with the hex bytes of that file, for
// file_displayer_check.py to decode as UTF-16LE.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/machine/TestMachine.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/FileDisplayer.h"
#include "registration/kit/tests/ProbeHex.h"

int main() {
  platform::TestMachine machine;
  int clear = 0;
  std::string hex;
  while (std::cin >> clear >> hex) {
    FileDisplayer displayer;
    if (displayer.Open("C:\\probe.log") == nullptr) return 1;
    displayer.SetClearBeforeWrite(clear != 0);
    const std::string text = probe::BytesFromHex(hex);
    displayer.Print(Utf8ToWideDup(text.c_str()).c_str(), true);
    std::ifstream in(platform::FileSystem::Current().HostPath(u"C:\\probe.log"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::cout << probe::HexOf(bytes) << '\n';
  }
  return 0;
}
