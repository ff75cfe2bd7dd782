#include "Corvath/xml/XMLParser.h"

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
    ASSERT_TRUE(fromRoot && fromRoot->size() == 1);
    EXPECT_EQ(fromRoot->first()->text(), QStringLiteral("t"));
    const auto c = root->subElements().at(1);
    EXPECT_EQ(c->parent(), root);
    const auto fromC = parser.getElementsByName(QStringLiteral("b"), c);
    ASSERT_TRUE(fromC && fromC->size() == 1);
    EXPECT_EQ(fromC->first()->text(), QStringLiteral("u"));
    EXPECT_EQ(parser.getElementsByName(QStringLiteral("a"), root)->first(), root);
    EXPECT_TRUE(parser.getElementsByName(QStringLiteral("z"), fromC->first())->isEmpty()); // no children
    EXPECT_FALSE(parser.getElementsByName(QStringLiteral("b"), nullptr));

    const auto r = parser.parserXMLOfString(QStringLiteral("<r><c1><b>1</b></c1><c2><b>2</b></c2></r>"));
    const auto both = parser.getElementsByName(QStringLiteral("b"), r);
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
    EXPECT_EQ(e->description(), QStringLiteral("<e></e>"));
    e = parser.parserXMLOfString(QStringLiteral("<p k=\"v\">a &amp; b<q>z</q></p>"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description(), QStringLiteral("<p k=\"v\">a & b<q>z</q></p>")); // nothing escaped
    // Whitespace between elements belongs to the enclosing element.
    e = parser.parserXMLOfString(QStringLiteral("<p> <q/> </p>"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), QStringLiteral("  "));

    EXPECT_FALSE(parser.parserXMLOfString(QStringLiteral("<a><b></a>")));
    ASSERT_TRUE(parser.rootElement()); // the partial tree stays until the next run
    EXPECT_EQ(parser.rootElement()->name(), QStringLiteral("a"));
}
