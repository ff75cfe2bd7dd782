/*
 * Tests the XML parser and the element tree it builds, from strings, from raw bytes and by feeding
 * the parser its events by hand. Parsing returns the root, which the parser also keeps until its
 * next run, even after a failure. The tree is then checked through name searches, parent links and
 * description(), which writes it back as text. The last test uses very deep nesting and very many
 * text pieces.
 */
#include "Corvath/xml/XMLParser.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

TEST(XMLTreeTest, BuildsTreeAndSearchesStopAtDirectChildren)
{
    XMLParser parser;
    const auto root = parser.parserXMLOfString(QStringLiteral("<a x=\"1\"><b>t</b><c><b>u</b></c></a>"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), QStringLiteral("a"));
    EXPECT_EQ(root->attributes().value(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_FALSE(root->parent());

    const auto fromRoot = parser.getElementsByName(QStringLiteral("b"), root);
    // One hit only: b is a direct child of a, so the search does not go on into c, where the
    // second b lies.
    ASSERT_TRUE(fromRoot && fromRoot->size() == 1);
    EXPECT_EQ(fromRoot->first()->text(), QStringLiteral("t"));
    const auto c = root->subElements().at(1);
    EXPECT_EQ(c->parent(), root);
    const auto fromC = parser.getElementsByName(QStringLiteral("b"), c);
    ASSERT_TRUE(fromC && fromC->size() == 1);
    EXPECT_EQ(fromC->first()->text(), QStringLiteral("u"));
    // The starting element is tested as well, so a search for its own name returns it.
    EXPECT_EQ(parser.getElementsByName(QStringLiteral("a"), root)->first(), root);
    EXPECT_TRUE(parser.getElementsByName(QStringLiteral("z"), fromC->first())->isEmpty()); // no children
    // Without a starting element there is no list at all, whereas a search that finds nothing
    // returns an empty one.
    EXPECT_FALSE(parser.getElementsByName(QStringLiteral("b"), nullptr));

    const auto r = parser.parserXMLOfString(QStringLiteral("<r><c1><b>1</b></c1><c2><b>2</b></c2></r>"));
    const auto both = parser.getElementsByName(QStringLiteral("b"), r);
    // Here r has no direct b, so the search goes down into c1 and c2 and collects both hits in
    // document order.
    ASSERT_TRUE(both && both->size() == 2);
    EXPECT_EQ(both->at(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(both->at(1)->text(), QStringLiteral("2"));
}

TEST(XMLTreeTest, DescriptionAndFailures)
{
    XMLParser parser;
    EXPECT_FALSE(parser.parserXMLOfString(QString()));
    auto e = parser.parserXMLOfString(QStringLiteral("<e/>"));
    ASSERT_TRUE(e);
    // An empty element is written with a start and an end tag, never in the short form it was read
    // from.
    EXPECT_EQ(e->description(), QStringLiteral("<e></e>"));
    e = parser.parserXMLOfString(QStringLiteral("<p k=\"v\">a &amp; b<q>z</q></p>"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), QStringLiteral("<p k=\"v\">a & b<q>z</q></p>")); // nothing escaped
    // Whitespace between elements belongs to the enclosing element.
    e = parser.parserXMLOfString(QStringLiteral("<p> <q/> </p>"));
    ASSERT_TRUE(e);
    // One space before q and one after it are joined into a single text of two.
    EXPECT_EQ(e->text(), QStringLiteral("  "));

    EXPECT_FALSE(parser.parserXMLOfString(QStringLiteral("<a><b></a>")));
    ASSERT_TRUE(parser.rootElement()); // the partial tree stays until the next run
    EXPECT_EQ(parser.rootElement()->name(), QStringLiteral("a"));
}

TEST(XMLTreeTest, ParserEventsBuildTheTree)
{
    XMLParser parser;
    ASSERT_TRUE(parser.parserXMLOfString(QStringLiteral("<x/>")));
    ASSERT_TRUE(parser.parser()) << "the reader of the last run is kept";

    // The same events by hand: the tree follows them, namespaces are not kept.
    QXmlStreamReader* reader = parser.parser().get();
    // Starting a document drops the tree of the previous run.
    parser.parserDidStartDocument(reader);
    EXPECT_FALSE(parser.rootElement());
    // The element takes the local name a; the namespace and the prefixed name n:a do not appear in
    // the description below.
    parser.didStartElement(reader, QStringLiteral("a"), QStringLiteral("urn:n"), QStringLiteral("n:a"),
        { { QStringLiteral("k"), QStringLiteral("v") } });
    parser.foundCharacters(reader, u"x");
    parser.didStartElement(reader, QStringLiteral("b"), QString(), QStringLiteral("b"), {});
    parser.didEndElement(reader, QStringLiteral("b"), QString(), QStringLiteral("b"));
    // Ending b made a current again, so y is added to the x already there. The description puts an
    // element's text before its children, giving "xy" ahead of b although y came after it.
    parser.foundCharacters(reader, u"y");
    EXPECT_EQ(parser.currentElementPointer(), parser.rootElement());
    parser.didEndElement(reader, QStringLiteral("a"), QStringLiteral("urn:n"), QStringLiteral("n:a"));
    parser.parserDidEndDocument(reader);
    // Closing the root leaves no current element, while the finished tree stays reachable through
    // rootElement().
    EXPECT_FALSE(parser.currentElementPointer());
    ASSERT_TRUE(parser.rootElement());
    EXPECT_EQ(parser.rootElement()->description(), QStringLiteral("<a k=\"v\">xy<b></b></a>"));
}

// Nesting as deep as a document may go: searching, writing back and letting go
// of the tree do not recurse with it; text in many pieces is joined whole.
TEST(XMLTreeTest, DeepNestingAndManyTextPieces)
{
    constexpr int kDepth = 200000;
    QByteArray document;
    for (int i = 0; i < kDepth; ++i)
        document += "<e>";
    // The only b sits at the very bottom, so the search has to pass all 200000 levels to find it.
    document += "<b>z</b>";
    for (int i = 0; i < kDepth; ++i)
        document += "</e>";

    auto parser = std::make_unique<XMLParser>();
    XMLElement::Ptr root = parser->parserXMLOfData(document);
    ASSERT_TRUE(root);
    const auto inner = parser->getElementsByName(QStringLiteral("b"), root);
    ASSERT_TRUE(inner && inner->size() == 1);
    EXPECT_EQ(inner->first()->text(), QStringLiteral("z"));
    EXPECT_TRUE(parser->getElementsByName(QStringLiteral("none"), root)->isEmpty());
    // Equality byte for byte is possible because the document has no attributes, entities or empty
    // elements.
    EXPECT_EQ(root->description().toUtf8(), document);
    // The parser holds the root too. It has to go first, or resetting root would not release the
    // tree.
    parser.reset();
    root.reset(); // the whole chain goes here

    constexpr int kPieces = 200000;
    QByteArray pieces = "<t>";
    // An empty comment after each x breaks the text up, so the characters arrive in 200000
    // separate pieces.
    for (int i = 0; i < kPieces; ++i)
        pieces += "x<!---->";
    pieces += "</t>";
    XMLParser textParser;
    const auto text = textParser.parserXMLOfData(pieces);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QString(kPieces, QLatin1Char('x')));
}
