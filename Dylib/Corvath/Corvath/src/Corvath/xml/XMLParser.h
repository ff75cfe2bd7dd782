#pragma once
// Builds an XMLElement tree from a document and finds elements by name.
#include "Corvath/xml/XMLElement.h"

#include <QByteArray>

#include <optional>

class XMLParser {
public:
    // Null for an empty text or a document the reader rejects; the tree built
    // so far stays in rootElement until the next run.
    XMLElement::Ptr parserXMLOfString(const QString& text);
    XMLElement::Ptr parserXMLOfData(const QByteArray& data);

    // The element itself when it has the name; else the direct children with
    // the name when there are any; else the results of each child in order.
    // An empty list for an element without children; null without an element.
    std::optional<QList<XMLElement::Ptr>> getElementsByName(const QString& name, const XMLElement::Ptr& element) const;

    XMLElement::Ptr rootElement() const { return m_rootElement; }
    void setRootElement(const XMLElement::Ptr& root) { m_rootElement = root; }
    XMLElement::Ptr currentElementPointer() const { return m_currentElementPointer; }
    void setCurrentElementPointer(const XMLElement::Ptr& element) { m_currentElementPointer = element; }

private:
    XMLElement::Ptr m_rootElement;
    XMLElement::Ptr m_currentElementPointer;
};
