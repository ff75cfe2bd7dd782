#pragma once
// Builds an XMLElement tree from a document and finds elements by name.
#include "Corvath/xml/XMLElement.h"

#include <QByteArray>
#include <QStringView>

#include <memory>
#include <optional>

class QXmlStreamReader;

class XMLParser {
public:
    // Null for an empty text or a document the reader rejects; the tree built
    // so far stays in rootElement until the next run.
    XMLElement::Ptr parserXMLOfString(const QString& text);
    XMLElement::Ptr parserXMLOfData(const QByteArray& data);

    // The element itself when it has the name; else the direct children with
    // the name when there are any; else the results of each child in order.
    // An empty list for an element without children; null without an element.
    // Walks without recursion, however deep the tree nests.
    std::optional<QList<XMLElement::Ptr>> getElementsByName(const QString& name, const XMLElement::Ptr& element) const;

    // The reader's events, in the order a document gives them; the tree is
    // built from them. Namespace and qualified name are not kept.
    void parserDidStartDocument(QXmlStreamReader* parser);
    void didStartElement(QXmlStreamReader* parser, const QString& elementName, const QString& namespaceURI,
        const QString& qualifiedName, const QMap<QString, QString>& attributes);
    void foundCharacters(QXmlStreamReader* parser, QStringView string);
    void didEndElement(QXmlStreamReader* parser, const QString& elementName, const QString& namespaceURI,
        const QString& qualifiedName);
    void parserDidEndDocument(QXmlStreamReader* parser);

    // The reader of the current (or last) run.
    std::shared_ptr<QXmlStreamReader> parser() const { return m_parser; }
    void setParser(const std::shared_ptr<QXmlStreamReader>& parser) { m_parser = parser; }
    XMLElement::Ptr rootElement() const { return m_rootElement; }
    void setRootElement(const XMLElement::Ptr& root) { m_rootElement = root; }
    XMLElement::Ptr currentElementPointer() const { return m_currentElementPointer; }
    void setCurrentElementPointer(const XMLElement::Ptr& element) { m_currentElementPointer = element; }

private:
    std::shared_ptr<QXmlStreamReader> m_parser;
    XMLElement::Ptr m_rootElement;
    XMLElement::Ptr m_currentElementPointer;
};
