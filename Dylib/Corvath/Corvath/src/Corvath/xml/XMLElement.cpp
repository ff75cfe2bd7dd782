#include "Corvath/xml/XMLElement.h"

QString XMLElement::description() const
{
    QString attributes;
    for (auto it = m_attributes.cbegin(); it != m_attributes.cend(); ++it)
        attributes += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value());
    QString children;
    for (const Ptr& child : m_subElements)
        children += child->description();
    return u'<' + m_name + attributes + u'>' + m_text + children + QStringLiteral("</") + m_name + u'>';
}
