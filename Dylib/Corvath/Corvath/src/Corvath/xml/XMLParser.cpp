/*
 * Turns the events of a QXmlStreamReader into an XMLElement tree and searches such trees by name.
 * parserXMLOfData pulls the events and passes them to the handlers, which share the root and the
 * pointer to the element now open. That pointer moves down at a start tag and back to the parent
 * at an end tag, so text and children join the innermost open element.
 */
#include "Corvath/xml/XMLParser.h"

#include <QXmlStreamReader>

#include <vector>

XMLElement::Ptr XMLParser::parserXMLOfString(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    return parserXMLOfData(text.toUtf8());
}

XMLElement::Ptr XMLParser::parserXMLOfData(const QByteArray& data)
{
    // m_parser shares the reader, so parser() can still be asked about an error after the run.
    auto reader = std::make_shared<QXmlStreamReader>(data);
    setParser(reader);
    QXmlStreamReader* r = reader.get();
    while (!r->atEnd()) {
        switch (r->readNext()) {
        case QXmlStreamReader::StartDocument:
            parserDidStartDocument(r);
            break;
        case QXmlStreamReader::StartElement: {
            QMap<QString, QString> attributes;
            for (const QXmlStreamAttribute& a : r->attributes())
                attributes.insert(a.qualifiedName().toString(), a.value().toString());
            didStartElement(
                r, r->name().toString(), r->namespaceUri().toString(), r->qualifiedName().toString(), attributes);
            break;
        }
        case QXmlStreamReader::Characters:
            foundCharacters(r, r->text());
            break;
        case QXmlStreamReader::EndElement:
            didEndElement(r, r->name().toString(), r->namespaceUri().toString(), r->qualifiedName().toString());
            break;
        case QXmlStreamReader::EndDocument:
            parserDidEndDocument(r);
            break;
        // Comments, DTDs and processing instructions leave the tree as it is. After an error atEnd
        // is true, which ends the loop.
        default:
            break;
        }
    }
    if (r->hasError() || !m_rootElement)
        return nullptr;
    return m_rootElement;
}

void XMLParser::parserDidStartDocument(QXmlStreamReader*)
{
    m_rootElement.reset();
    m_currentElementPointer.reset();
}

void XMLParser::didStartElement(QXmlStreamReader*, const QString& elementName, const QString&, const QString&,
    const QMap<QString, QString>& attributes)
{
    auto element = std::make_shared<XMLElement>();
    // The first element becomes the root. With a root set but no element open, a new element is
    // linked to nothing.
    if (!m_rootElement) {
        m_rootElement = element;
    } else if (m_currentElementPointer) {
        element->setParent(m_currentElementPointer);
        m_currentElementPointer->appendSubElement(element);
    }
    m_currentElementPointer = element;
    element->setName(elementName);
    element->setAttributes(attributes);
}

void XMLParser::foundCharacters(QXmlStreamReader*, QStringView string)
{
    // Text around children is joined: <a>x<b/>y</a> gives a the text "xy".
    if (m_currentElementPointer)
        m_currentElementPointer->appendText(string);
}

void XMLParser::didEndElement(QXmlStreamReader*, const QString&, const QString&, const QString&)
{
    // The root has no parent, so its end tag leaves the pointer null.
    if (m_currentElementPointer)
        m_currentElementPointer = m_currentElementPointer->parent();
}

void XMLParser::parserDidEndDocument(QXmlStreamReader*) { m_currentElementPointer.reset(); }

std::optional<QList<XMLElement::Ptr>> XMLParser::getElementsByName(
    const QString& name, const XMLElement::Ptr& element) const
{
    if (!element)
        return std::nullopt;
    if (element->name() == name)
        return QList<XMLElement::Ptr> { element };
    // Depth first in document order: an element whose direct children carry
    // the name gives those children and is not searched deeper.
    QList<XMLElement::Ptr> found;
    // Plain pointers are enough, since the caller's element keeps the whole tree alive during the
    // walk.
    std::vector<const XMLElement*> pending { element.get() };
    while (!pending.empty()) {
        const XMLElement* at = pending.back();
        pending.pop_back();
        const QList<XMLElement::Ptr>& children = at->subElements();
        const qsizetype before = found.size();
        for (const XMLElement::Ptr& child : children) {
            if (child && child->name() == name)
                found.append(child);
        }
        if (found.size() > before)
            continue;
        // Pushed last to first, because the stack pops from the back: the first child and its
        // whole subtree are searched before the second child.
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (*it)
                pending.push_back(it->get());
        }
    }
    return found;
}
