/*
 * Checks the text-to-CLSID conversion with one table of inputs, each paired with the result code
 * and the id expected afterwards, and then the one call that gives no place for the id.
 */
#include <gtest/gtest.h>

#include "win/com.h"

namespace {

constexpr CLSID kControl{0x6BF52A52, 0x394A, 0x11d3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
constexpr CLSID kMarker{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

TEST(CLSIDFromString, ReadsOnlyTheBracedFormAndClearsTheIdOnFailure) {
  const struct {
    const char16_t* text;
    HRESULT result;
    CLSID id;
  } cases[] = {
      {u"{6BF52A52-394A-11d3-B153-00C04F79FAA6}", S_OK, kControl},
      {u"{6bf52a52-394a-11D3-b153-00c04f79faa6}", S_OK, kControl},
      {nullptr, S_OK, GUID_NULL},
      {u"6BF52A52-394A-11d3-B153-00C04F79FAA6", CO_E_CLASSSTRING, GUID_NULL},
      {u"{6BF52A52-394A-11d3-B153-00C04F79FAA6", CO_E_CLASSSTRING, GUID_NULL},
      {u"{6BF52A52-394A-11d3-B153-00C04F79FAA6}x", CO_E_CLASSSTRING, GUID_NULL},
      {u"{6BF52A52+394A-11d3-B153-00C04F79FAA6}", CO_E_CLASSSTRING, GUID_NULL},
      {u"{6BF52A52-394A-11d3-B153-00C04F79FAAG}", CO_E_CLASSSTRING, GUID_NULL},
      {u"", CO_E_CLASSSTRING, GUID_NULL},
      {u"WMPlayer.OCX", CO_E_CLASSSTRING, GUID_NULL},
  };
  for (const auto& c : cases) {
    // The id starts as a marker that no row expects, so a call that leaves it untouched fails its
    // row; the failing rows and the null text must overwrite it with GUID_NULL.
    CLSID id = kMarker;
    EXPECT_EQ(CLSIDFromString(c.text, &id), c.result);
    EXPECT_TRUE(IsEqualGUID(id, c.id));
  }
  EXPECT_EQ(CLSIDFromString(u"{6BF52A52-394A-11d3-B153-00C04F79FAA6}", nullptr), E_INVALIDARG);
}

}  // namespace
