/*
 * Runs hand-written XML-RPC replies through the reader and compares its success flag, code, error
 * text, type and typed results. Two helpers wrap a fragment in a normal or a fault envelope. The
 * parameterised test takes its cases from a table and gives each a new reader, while the last test
 * keeps one reader through many reads, so a result left over from an earlier reply would show.
 */
#include <gtest/gtest.h>

#include <string>

#include "registration/delivery/XmlRpcReply.h"

namespace {

// The value goes in unescaped, so a caller supplies its own type tag and entities; with no tag it
// makes an untyped value.
std::string Response(const std::string& value) {
  return "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + value +
         "</value></param></params></methodResponse>";
}

std::string Fault(const std::string& members) {
  return "<?xml version=\"1.0\"?><methodResponse><fault><value><struct>" + members +
         "</struct></value></fault></methodResponse>";
}

struct ReplyCase {
  const char* name;
  std::string text;
  bool success;
  int code;
  std::u16string error;
  XMLRPC_VALUE_TYPE_EASY type;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class XmlRpcReplies : public testing::TestWithParam<ReplyCase> {};

TEST_P(XmlRpcReplies, GiveTheirTypeAndOutcome) {
  const ReplyCase& c = GetParam();
  XmlRpcReply reply;
  EXPECT_EQ(reply.Read(c.text), c.success);
  EXPECT_EQ(reply.Success(), c.success);
  EXPECT_EQ(reply.Code(), c.code);
  EXPECT_EQ(reply.ErrorText(), c.error);
  EXPECT_EQ(reply.Type(), c.type);
}

// Goes with code -3 and type none for text that does not read as a methodResponse, well-formed XML
// of another kind included.
const std::u16string kInvalid = u"Invalid server response";

// In "Truncated" the envelope before the value is 59 characters long, so the cut at 60 keeps just
// the "<" of the string tag. Faults read properly yet count as no success: their type is struct,
// and a faultCode or faultString that is absent or of the wrong type gives 0 or an empty text, not
// the -3 of an unreadable reply.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlRpcReplies,
    testing::Values(
        ReplyCase{"Empty", "", false, -3, kInvalid, xmlrpc_type_none},
        ReplyCase{"Html", "<html><body><h1>Welcome</h1></body></html>", false, -3, kInvalid, xmlrpc_type_none},
        ReplyCase{"Garbage", "\x01\x02garbage\xFF", false, -3, kInvalid, xmlrpc_type_none},
        ReplyCase{"Truncated", Response("<string>abc").substr(0, 60), false, -3, kInvalid, xmlrpc_type_none},
        ReplyCase{"NoParams", "<?xml version=\"1.0\"?><methodResponse></methodResponse>", false, -3, kInvalid, xmlrpc_type_none},
        ReplyCase{"MethodCall", "<?xml version=\"1.0\"?><methodCall><methodName>m</methodName><params><param><value>"
                                "<int>1</int></value></param></params></methodCall>", false, -3, kInvalid, xmlrpc_type_none},
        ReplyCase{"EmptyValue", Response(""), true, 0, u"", xmlrpc_type_string},
        ReplyCase{"Array", Response("<array><data><value><int>1</int></value></data></array>"), true, 0, u"", xmlrpc_type_array},
        ReplyCase{"PlainStruct", Response("<struct><member><name>a</name><value><int>1</int></value></member></struct>"), true, 0, u"", xmlrpc_type_struct},
        ReplyCase{"Double", Response("<double>1.5</double>"), true, 0, u"", xmlrpc_type_double},
        ReplyCase{"Fault", Fault("<member><name>faultCode</name><value><int>801</int></value></member>"
                                 "<member><name>faultString</name><value><string>No update</string></value></member>"),
                  false, 801, u"No update", xmlrpc_type_struct},
        ReplyCase{"FaultWithoutText", Fault("<member><name>faultCode</name><value><int>5</int></value></member>"), false, 5, u"", xmlrpc_type_struct},
        ReplyCase{"FaultCodeAsText", Fault("<member><name>faultCode</name><value><string>x</string></value></member>"), false, 0, u"", xmlrpc_type_struct},
        ReplyCase{"FaultTextNotAString", Fault("<member><name>faultString</name><value><int>7</int></value></member>"), false, 0, u"", xmlrpc_type_struct}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(XmlRpcReplyResults, TypedValuesAndBase64WithItsTwoNuls) {
  XmlRpcReply reply;
  ASSERT_TRUE(reply.Read(Response("<boolean>1</boolean>")));
  EXPECT_TRUE(reply.BooleanResult());
  ASSERT_TRUE(reply.Read(Response("<int>-2147483648</int>")));
  // Written as a subtraction because 2147483648 does not fit an int, so the minimum has no plain
  // literal.
  EXPECT_EQ(reply.IntResult(), -2147483647 - 1);
  // The bytes C3 A9 and E4 B8 AD are UTF-8 for U+00E9 and U+4E2D, so this covers entities and
  // decoding together.
  ASSERT_TRUE(reply.Read(Response("<string>A&amp;B &lt;\xC3\xA9\xE4\xB8\xAD</string>")));
  EXPECT_EQ(reply.StringResult(), u"A&B <\u00E9\u4E2D");
  // An untyped value is a string.
  ASSERT_TRUE(reply.Read(Response("plain")));
  EXPECT_EQ(reply.StringResult(), u"plain");
  EXPECT_TRUE(reply.Base64Result().empty());

  // "a\0b" with the buffer's two NULs behind it.
  ASSERT_TRUE(reply.Read(Response("<base64>YQBi</base64>")));
  EXPECT_EQ(reply.Type(), xmlrpc_type_base64);
  // YQBi decodes to 61 00 62; with two NULs that makes 5 bytes. The explicit length keeps
  // std::string from stopping at the first NUL.
  EXPECT_EQ(std::string(reply.Base64Result().begin(), reply.Base64Result().end()), std::string("a\0b\0\0", 5));
  EXPECT_EQ(reply.StringResult(), u"");
  ASSERT_TRUE(reply.Read(Response("<base64></base64>")));
  // An empty base64 value still has its two NULs, which tells it from a reply without base64,
  // where the size is 0.
  EXPECT_EQ(reply.Base64Result().size(), 2u);

  // A later read forgets the earlier result.
  EXPECT_FALSE(reply.Read("not xml"));
  EXPECT_TRUE(reply.Base64Result().empty());
  EXPECT_EQ(reply.Code(), -3);
}

}  // namespace
