/*
 * Turns a tab-separated text resource into fixed-size entries and lists their columns, optionally
 * filtered, in a combo box. Load finds the resource for the current language, cuts it at line
 * feeds and passes each line to ParseLine, which hands its entry to AddEntry. The constructor
 * loads at once, and SetLanguage empties the table before loading again. FillCombo and ColumnTexts
 * only read what was loaded.
 */
#include "registration/delivery/CountryDialer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "afx/CComboBox.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/StringResources.h"
#include "win/resources.h"

namespace {

// Copies at most size - 1 bytes of the column and a terminator.
void CopyDialerColumn(char* out, std::size_t size, std::string_view column) {
  // The size must be at least 1, since size - 1 would wrap for 0.
  const std::size_t count = std::min(column.size(), size - 1);
  // A column the line did not reach is a default string_view with a null pointer, so memcpy is
  // skipped for it.
  if (count > 0) std::memcpy(out, column.data(), count);
  out[count] = 0;
}

std::u16string DialerText(const char* text) { return MultiByteToWideDup(text); }

}  // namespace

CountryDialer::CountryDialer() : language_(std::string_view("EN")) { Load(); }

void CountryDialer::SetLanguage(const LangCode& language) {
  // AddEntry compares the count with the capacity, so both go back to 0 together with the entries.
  entries_.clear();
  count_ = 0;
  capacity_ = 0;
  language_ = language;
  Load();
}

bool CountryDialer::ParseLine(const char* line) {
  if (line == nullptr) return false;
  std::string_view rest(line);
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  if (rest.empty()) return false;
  std::string_view columns[3];
  for (int i = 0; i < 3 && !rest.empty(); ++i) {
    // The third column takes the whole remainder, further TABs included. "A", TAB, TAB, "5" gives
    // "A", "" and "5".
    const std::size_t tab = i < 2 ? rest.find('\t') : std::string_view::npos;
    columns[i] = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  DialerEntry entry;
  CopyDialerColumn(entry.country, DialerEntry::kCountryBytes, columns[0]);
  CopyDialerColumn(entry.city, DialerEntry::kCityBytes, columns[1]);
  CopyDialerColumn(entry.number, DialerEntry::kNumberBytes, columns[2]);
  AddEntry(entry);
  return true;
}

void CountryDialer::AddEntry(const DialerEntry& entry) {
  if (count_ == capacity_) {
    // Keeps the WORD from overflowing: the capacity grows in steps of 100 up to 65500, and entries
    // beyond that are dropped.
    if (capacity_ > 0xFFFF - kGrowBy) return;
    capacity_ = static_cast<WORD>(capacity_ + kGrowBy);
    entries_.reserve(capacity_);
  }
  entries_.push_back(entry);
  ++count_;
}

void CountryDialer::Load() {
  HRSRC found = FindLocalizedResource(u"X25NUMS", u"TEXT", language_);
  if (found == nullptr) return;
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  if (bytes == nullptr) return;
  // A copy that ends after the data, so the last line keeps its last byte.
  const std::string table(bytes, SizeofResource(nullptr, found));
  std::size_t start = 0;
  while (start < table.size()) {
    // Without a final line feed, find gives npos and min turns it into the table's size, so the
    // last line is still read and the loop then ends.
    const std::size_t end = std::min(table.find('\n', start), table.size());
    ParseLine(table.substr(start, end - start).c_str());
    start = end + 1;
  }
}

std::vector<std::u16string> CountryDialer::ColumnTexts(int column, const std::u16string& country,
                                                       const std::u16string& city) const {
  std::vector<std::u16string> texts;
  for (const DialerEntry& entry : entries_) {
    if (!country.empty() && DialerText(entry.country) != country) continue;
    if (!city.empty() && DialerText(entry.city) != city) continue;
    const char* text = column == kColumnCountry ? entry.country : column == kColumnCity ? entry.city : entry.number;
    std::u16string wide = DialerText(text);
    // Only neighbours are compared: A, A, B, A gives A, B, A. A country is listed once only if its
    // entries stand together in the table.
    if (texts.empty() || texts.back() != wide) texts.push_back(std::move(wide));
  }
  return texts;
}

void CountryDialer::FillCombo(int column, const std::u16string& country, const std::u16string& city,
                              CComboBox* combo) {
  // With an empty table the combo box keeps what it already shows.
  if (combo == nullptr || count_ == 0) return;
  combo->ResetContent();
  for (const std::u16string& text : ColumnTexts(column, country, city)) combo->AddString(text.c_str());
}
