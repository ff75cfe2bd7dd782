#include "Corvath/xml/XMLParser.h"

#include <QXmlStreamReader>

XMLElement::Ptr XMLParser::parserXMLOfString(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    return parserXMLOfData(text.toUtf8());
}

XMLElement::Ptr XMLParser::parserXMLOfData(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            m_rootElement.reset();
            m_currentElementPointer.reset();
            break;
        case QXmlStreamReader::StartElement: {
            auto element = std::make_shared<XMLElement>();
            if (!m_rootElement) {
                m_rootElement = element;
            } else if (m_currentElementPointer) {
                element->setParent(m_currentElementPointer);
                m_currentElementPointer->appendSubElement(element);
            }
            m_currentElementPointer = element;
            element->setName(reader.name().toString());
            QMap<QString, QString> attributes;
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes.insert(a.qualifiedName().toString(), a.value().toString());
            element->setAttributes(attributes);
            break;
        }
        case QXmlStreamReader::Characters:
            if (m_currentElementPointer)
                m_currentElementPointer->setText(m_currentElementPointer->text() + reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            if (m_currentElementPointer)
                m_currentElementPointer = m_currentElementPointer->parent();
            break;
        case QXmlStreamReader::EndDocument:
            m_currentElementPointer.reset();
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !m_rootElement)
        return nullptr;
    return m_rootElement;
}

std::optional<QList<XMLElement::Ptr>> XMLParser::getElementsByName(
    const QString& name, const XMLElement::Ptr& element) const
{
    if (!element)
        return std::nullopt;
    if (element->name() == name)
        return QList<XMLElement::Ptr> { element };
    QList<XMLElement::Ptr> direct;
    for (const XMLElement::Ptr& child : element->subElements()) {
        if (child->name() == name)
            direct.append(child);
    }
    if (!direct.isEmpty())
        return direct;
    QList<XMLElement::Ptr> deeper;
    for (const XMLElement::Ptr& child : element->subElements())
        deeper += getElementsByName(name, child).value_or(QList<XMLElement::Ptr>());
    return deeper;
}
