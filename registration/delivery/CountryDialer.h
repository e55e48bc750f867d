// The table of the X.25 network's access numbers by country and city, from the TEXT resource
// "X25NUMS" in the language's variant: 8-bit lines of country, city and number separated by TABs.
#pragma once

#include <string>
#include <vector>

#include "registration/kit/LangCode.h"
#include "win/types.h"

class CComboBox;

struct DialerEntry {
  static constexpr std::size_t kCountryBytes = 60;
  static constexpr std::size_t kCityBytes = 60;
  static constexpr std::size_t kNumberBytes = 40;
  char country[kCountryBytes] = {};
  char city[kCityBytes] = {};
  char number[kNumberBytes] = {};
};

class CountryDialer {
 public:
  static constexpr int kColumnCountry = 0;
  static constexpr int kColumnCity = 1;
  static constexpr int kColumnNumber = 2;
  static constexpr WORD kGrowBy = 100;

  // Language "EN", then Load.
  CountryDialer();
  CountryDialer(const CountryDialer&) = delete;
  CountryDialer& operator=(const CountryDialer&) = delete;
  virtual ~CountryDialer() = default;

  // One table line: up to three columns split at TABs exactly (an empty column stays empty), cut
  // to 59, 59 and 39 bytes, a trailing carriage return dropped. False for an empty line.
  virtual bool ParseLine(const char* line);
  // Fills the combo box with the column's texts of the entries that pass the filters (empty: no
  // filter), in table order, a text equal to the one added just before left out.
  virtual void FillCombo(int column, const std::u16string& country, const std::u16string& city, CComboBox* combo);
  // Reads the table resource; a missing table leaves the dialler empty.
  virtual void Load();
  virtual void AddEntry(const DialerEntry& entry);

  void SetLanguage(const LangCode& language);
  // The texts FillCombo adds, as wide text.
  std::vector<std::u16string> ColumnTexts(int column, const std::u16string& country, const std::u16string& city) const;
  WORD Count() const { return count_; }
  const DialerEntry& At(WORD index) const { return entries_[index]; }

 private:
  std::vector<DialerEntry> entries_;
  WORD count_ = 0;
  WORD capacity_ = 0;
  LangCode language_;
};
