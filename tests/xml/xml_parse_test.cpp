// Parsing, nesting recovery, the result log and navigation.
#include "xml_test_util.h"

using xmltest::Logged;

// Walks a prolog with an XML declaration and a comment. The expectations show that FindElement
// moves forward among siblings at the current level, IntoElement makes the found element the
// parent for later searches, and OutOfElement makes that parent current again.
TEST(XmlParse, WellFormedDocumentNavigates) {
  XmlDocument doc;
  ASSERT_TRUE(
      doc.SetDocument(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c -->\r\n<config>\r\n"
                      L"  <software name=\"Vantor\" version='1.2'/>\r\n  <device id=\"1\"><page "
                      L"n=\"a\"/></device>\r\n"
                      L"</config>\r\n"));
  EXPECT_TRUE(doc.IsWellFormed());
  // A well-formed parse leaves the result log empty.
  EXPECT_EQ(doc.GetResult(), L"");
  ASSERT_TRUE(doc.FindElement(L"config"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(L"software"));
  EXPECT_EQ(doc.GetAttribute(L"name"), L"Vantor");
  EXPECT_EQ(doc.GetAttribute(L"version"), L"1.2");
  // An absent attribute reads as the empty string, the same as an empty value would.
  EXPECT_EQ(doc.GetAttribute(L"missing"), L"");
  EXPECT_EQ(doc.GetTagName(), L"software");
  ASSERT_TRUE(doc.FindElement(L"device"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(L"page"));
  EXPECT_EQ(doc.GetAttribute(L"n"), L"a");
  // Inside device, no sibling named page follows the one already found, so the search fails.
  EXPECT_FALSE(doc.FindElement(L"page"));
  ASSERT_TRUE(doc.OutOfElement());
  EXPECT_EQ(doc.GetTagName(), L"device");
  ASSERT_TRUE(doc.OutOfElement());
  EXPECT_EQ(doc.GetTagName(), L"config");
  // config is at the outermost level, so there is no parent to climb to.
  EXPECT_FALSE(doc.OutOfElement());
}

// The name must match whole: "modes" and "mode_x" come first yet are passed over, so the first hit
// is the element carrying b="2".
TEST(XmlParse, FindElementMatchesWholeName) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument(L"<r><modes a=\"1\"/><mode_x/><mode b=\"2\" c='3'/><mode/></r>"));
  ASSERT_TRUE(doc.FindElement(L"r"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(L"mode"));
  EXPECT_EQ(doc.GetAttribute(L"b"), L"2");
  EXPECT_EQ(doc.GetAttribute(L"c"), L"3");
  // The second search continues after the first match and lands on the bare <mode/>, which has no
  // b.
  ASSERT_TRUE(doc.FindElement(L"mode"));
  EXPECT_EQ(doc.GetAttribute(L"b"), L"");
  EXPECT_FALSE(doc.FindElement(L"mode"));

  XmlDocument only;
  ASSERT_TRUE(only.SetDocument(L"<r><modes/></r>"));
  ASSERT_TRUE(only.FindElement(L"r"));
  ASSERT_TRUE(only.IntoElement());
  // Neither "mode" nor "mod" matches "modes", since a prefix of the name is not enough.
  EXPECT_FALSE(only.FindElement(L"mode"));
  EXPECT_FALSE(only.FindElement(L"mod"));
  // The two failed searches leave modes still findable at this level.
  EXPECT_TRUE(only.FindElement(L"modes"));
}

TEST(XmlParse, FindElementAnyNameAndPathTerminators) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument(L"<r><a/><b/><c/></r>"));
  // With no name, the first element found is taken, here the root r.
  ASSERT_TRUE(doc.FindElement());
  ASSERT_TRUE(doc.IntoElement());
  std::wstring names;
  while (doc.FindElement(nullptr)) names += doc.GetTagName();
  EXPECT_EQ(names, L"abc");
  // The compared part of the name ends at one of " =/[]".
  XmlDocument d2;
  ASSERT_TRUE(d2.SetDocument(L"<r><item/></r>"));
  ASSERT_TRUE(d2.FindElement(L"r"));
  ASSERT_TRUE(d2.IntoElement());
  // Because the comparison stops at '[', "item[1]" is matched as "item" against the only child.
  EXPECT_TRUE(d2.FindElement(L"item[1]"));
}

TEST(XmlParse, IgnoreCaseFlag) {
  XmlDocument doc;
  // With the flag on, the parse pairs <KEY> with </key> and <Root> with </ROOT>, and searches
  // match names regardless of case.
  doc.SetIgnoreCase(true);
  ASSERT_TRUE(doc.SetDocument(L"<Root><KEY a='1'></key></ROOT>"));
  ASSERT_TRUE(doc.FindElement(L"root"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement(L"Key"));
  XmlDocument exact;
  // Without the flag, an end tag that differs only in case makes the parse fail.
  EXPECT_FALSE(exact.SetDocument(L"<Root></root>"));
}

TEST(XmlParse, AttributeDecoding) {
  XmlDocument doc;
  // Named entities and hex or decimal character references decode. References that are unknown,
  // lack ';', are empty, are zero or have an overlong name stay as written.
  ASSERT_TRUE(doc.SetDocument(
      L"<a amp=\"x &amp; y\" hex=\"&#x41;&#X42;\" dec=\"&#67;&#1046;\" unk=\"&bogus; &amp\" "
      L"big=\"&#x1F600;\" zero=\"&#0;\" lt='&lt;&gt;&quot;&apos;' "
      L"ent=\"&eacute;&Eacute;&copy;&EURO;\" "
      L"gt='a>b' nq=\"&#;&#x;&;\" long=\"&abcdefghij;\"/>"));
  ASSERT_TRUE(doc.FindElement(L"a"));
  EXPECT_EQ(doc.GetAttribute(L"amp"), L"x & y");
  EXPECT_EQ(doc.GetAttribute(L"hex"), L"AB");
  EXPECT_EQ(doc.GetAttribute(L"dec"), L"C\x0416");
  // "&bogus;" is unknown and the trailing "&amp" has no ';', so both are kept literally.
  EXPECT_EQ(doc.GetAttribute(L"unk"), L"&bogus; &amp");
  std::wstring big = doc.GetAttribute(L"big");
  // The check needs a wchar_t wide enough to hold U+1F600 in one unit rather than as a surrogate
  // pair.
  ASSERT_EQ(big.size(), 1u);  // one wide character above U+FFFF
  EXPECT_EQ(static_cast<uint32_t>(big[0]), 0x1F600u);
  // Character reference zero is not decoded; the text is kept as it was.
  EXPECT_EQ(doc.GetAttribute(L"zero"), L"&#0;");
  EXPECT_EQ(doc.GetAttribute(L"lt"), L"<>\"'");
  // Besides the five XML entities, some named entities decode: é, É, © and €, with EURO accepted
  // in capitals.
  EXPECT_EQ(doc.GetAttribute(L"ent"), L"\x00E9\x00C9\x00A9\x20AC");
  EXPECT_EQ(doc.GetAttribute(L"gt"), L"a>b");
  // A reference with no digits, or an entity with no name, is left untouched.
  EXPECT_EQ(doc.GetAttribute(L"nq"), L"&#;&#x;&;");
  // This name is not recognised and remains literal, like any unknown name.
  EXPECT_EQ(doc.GetAttribute(L"long"), L"&abcdefghij;");
}

TEST(XmlParse, GetDataDecodesTextAndCData) {
  XmlDocument doc;
  // a holds a child element, so GetData on it answers empty.
  ASSERT_TRUE(doc.SetDocument(L"<a><b>x &lt; y<!--c--><![CDATA[<raw & ]]>z</b><c/></a>"));
  ASSERT_TRUE(doc.FindElement(L"a"));
  EXPECT_EQ(doc.GetData(), L"");  // has children
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(L"b"));
  // Text and CDATA are joined in order and the comment is dropped. The entity in the text decodes,
  // while the CDATA content "<raw & " stays raw.
  EXPECT_EQ(doc.GetData(), L"x < y<raw & z");
}

TEST(XmlParse, UnendedInnerElementClosedAtOuterEndTag) {
  XmlDocument doc;
  // Recovery: </a> also closes b, so the parse reports failure but still builds a tree with c
  // under b and b under a.
  EXPECT_FALSE(doc.SetDocument(L"<a><b><c/></a>"));
  EXPECT_FALSE(doc.IsWellFormed());
  EXPECT_TRUE(Logged(doc, L"unended_start_tag"));
  // The log entry names the unended element by its tag.
  EXPECT_NE(doc.GetResult().find(L"tagname=\"b\""), std::wstring::npos);
  ASSERT_TRUE(doc.FindElement(L"a"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(L"b"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement(L"c"));
  ASSERT_TRUE(doc.OutOfElement());
  EXPECT_FALSE(doc.FindElement(L"b"));  // b was closed before </a>
}

TEST(XmlParse, LoneEndTag) {
  XmlDocument doc;
  // </x> matches no open element, so it is logged and skipped. a stays open and its own end tag
  // still closes it, which is why no unended start tag is logged.
  EXPECT_FALSE(doc.SetDocument(L"<a><b/></x></a>"));
  EXPECT_TRUE(Logged(doc, L"lone_end_tag"));
  EXPECT_FALSE(Logged(doc, L"unended_start_tag"));
  ASSERT_TRUE(doc.FindElement(L"a"));
}

TEST(XmlParse, ElementOpenAtEnd) {
  XmlDocument doc;
  EXPECT_FALSE(doc.SetDocument(L"<a><b>text"));
  EXPECT_TRUE(Logged(doc, L"unended_start_tag"));
  ASSERT_TRUE(doc.FindElement(L"a"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement(L"b"));
}

TEST(XmlParse, RootHasSibling) {
  XmlDocument doc;
  // The second top-level element is logged but kept, so it is still found at the outermost level.
  EXPECT_FALSE(doc.SetDocument(L"<a/><b/>"));
  EXPECT_TRUE(Logged(doc, L"root_has_sibling"));
  EXPECT_TRUE(doc.FindElement(L"b"));
}

TEST(XmlParse, EmptyTextLogsNothingAndHasNoRoot) {
  XmlDocument doc;
  // Empty input fails with no log entry and no root. Null input fails the same way and leaves the
  // stored document empty.
  EXPECT_FALSE(doc.SetDocument(L""));
  EXPECT_EQ(doc.GetResult(), L"");
  EXPECT_FALSE(doc.FindElement());
  EXPECT_FALSE(doc.IntoElement());
  EXPECT_FALSE(doc.SetDocument(nullptr));
  EXPECT_EQ(doc.GetDocument(), L"");
  // Text containing no element at all is logged as having no root.
  EXPECT_FALSE(doc.SetDocument(L"  just text "));
  EXPECT_TRUE(Logged(doc, L"no_root_element"));
}

TEST(XmlParse, NavigationIntoElementWithoutChildren) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument(L"<r><leaf a=\"1\"/><other/></r>"));
  ASSERT_TRUE(doc.FindElement(L"r"));
  ASSERT_TRUE(doc.IntoElement());
  ASSERT_TRUE(doc.FindElement(L"leaf"));
  // Entering a leaf succeeds even though it has no children, and searches inside it then fail.
  // Climbing out makes leaf current again with its attributes, and the sibling search carries on
  // from there.
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_FALSE(doc.FindElement(L"x"));
  EXPECT_FALSE(doc.FindElement());
  ASSERT_TRUE(doc.OutOfElement());
  EXPECT_EQ(doc.GetTagName(), L"leaf");
  EXPECT_EQ(doc.GetAttribute(L"a"), L"1");
  EXPECT_TRUE(doc.FindElement(L"other"));
}

TEST(XmlParse, IntoElementNeedsCurrentElement) {
  XmlDocument doc;
  ASSERT_TRUE(doc.SetDocument(L"<r/>"));
  // After SetDocument nothing is current until FindElement selects the root, so there is nothing
  // to enter and no parent to leave.
  EXPECT_FALSE(doc.IntoElement());
  EXPECT_FALSE(doc.OutOfElement());
}

TEST(XmlParse, TokenSyntaxErrors) {
  // Each input is paired with the log event it must produce. Input that reaches the end of the
  // text inside a tag, comment, CDATA section, processing instruction or DOCTYPE is logged as
  // unterminated.
  struct Case {
    const wchar_t* text;
    const wchar_t* event;
  } cases[] = {
      {L"<r>< x</r>", L"first_tag_syntax"},
      {L"<r><!x></r>", L"exclamation_tag_syntax"},
      {L"<r><!-x></r>", L"comment_tag_syntax"},
      {L"<r><![x[]]></r>", L"cdata_section_syntax"},
      {L"<r><a b='>", L"unterminated_tag_syntax"},
      {L"<r></r", L"unterminated_tag_syntax"},
      {L"<r><!-- x", L"unterminated_tag_syntax"},
      {L"<r><![CDATA[ x", L"unterminated_tag_syntax"},
      {L"<r><? x", L"unterminated_tag_syntax"},
      {L"<!DOCTYPE r [ <!ELEMENT r ANY>", L"unterminated_tag_syntax"},
      {L"<r><", L"unterminated_tag_syntax"},
  };
  for (const Case& c : cases) {
    XmlDocument doc;
    EXPECT_FALSE(doc.SetDocument(c.text)) << c.text;
    // The log size printed on failure is only a hint for diagnosis.
    EXPECT_TRUE(Logged(doc, c.event)) << c.text << " -> " << doc.GetResult().size();
  }
  XmlDocument doc;
  doc.SetDocument(L"<r><![CDATA[ x");
  // The unterminated-token entry also records which kind of token was cut off.
  EXPECT_NE(doc.GetResult().find(L"type=\"cdata_section\""), std::wstring::npos);
}

TEST(XmlParse, QuotedGreaterThanDoesNotEndTag) {
  XmlDocument doc;
  // A '>' or '<' inside a quoted attribute value does not end the tag, and both values keep those
  // characters.
  ASSERT_TRUE(doc.SetDocument(L"<r a=\"1>2\" b='<x>'><c/></r>"));
  ASSERT_TRUE(doc.FindElement(L"r"));
  EXPECT_EQ(doc.GetAttribute(L"a"), L"1>2");
  EXPECT_EQ(doc.GetAttribute(L"b"), L"<x>");
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement(L"c"));
}

TEST(XmlParse, DoctypeCommentsPisAndCDataAreSkipped) {
  XmlDocument doc;
  // The internal subset holds '>' and "]>" inside quotes and inside a comment, and neither ends
  // the DOCTYPE. Inside r, the comment, CDATA and processing instruction are not elements, so w is
  // the only child.
  ASSERT_TRUE(doc.SetDocument(
      L"<?xml version=\"1.0\"?><!DOCTYPE r [ <!ELEMENT r ANY> <!ATTLIST r a CDATA \"<x>\"> "
      L"<!ENTITY e \"]>\"> <!-- ]> --> ]><r><!-- <x/> --><![CDATA[<y/>]]><?pi <z/> ?><w/></r>"));
  ASSERT_TRUE(doc.FindElement(L"r"));
  ASSERT_TRUE(doc.IntoElement());
  EXPECT_TRUE(doc.FindElement());
  EXPECT_EQ(doc.GetTagName(), L"w");
  EXPECT_FALSE(doc.FindElement());
}

TEST(XmlParse, ResultLogStopsGrowing) {
  // Each of the 2000 lone end tags is logged, yet the log must stay under 1200 characters, so the
  // log has to stop taking entries at some size.
  std::wstring text = L"<r>";
  for (int i = 0; i < 2000; ++i) text += L"</x>";
  text += L"</r>";
  XmlDocument doc;
  EXPECT_FALSE(doc.SetDocument(text.c_str()));
  EXPECT_TRUE(Logged(doc, L"lone_end_tag"));
  EXPECT_LT(doc.GetResult().size(), 1200u);
}

TEST(XmlParse, DeepNestingDoesNotRecurse) {
  std::wstring text;
  // Both the 200000 open tags and their matching end tags must be handled without a call per
  // nesting level, or the stack could run out.
  for (int i = 0; i < 200000; ++i) text += L"<a>";
  for (int i = 0; i < 200000; ++i) text += L"</a>";
  XmlDocument doc;
  EXPECT_TRUE(doc.SetDocument(text.c_str()));
}
