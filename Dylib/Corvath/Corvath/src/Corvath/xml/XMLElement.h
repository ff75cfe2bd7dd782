#pragma once
// One element of a small XML document tree.
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class XMLElement : public std::enable_shared_from_this<XMLElement> {
public:
    using Ptr = std::shared_ptr<XMLElement>;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QMap<QString, QString> attributes() const { return m_attributes; }
    void setAttributes(const QMap<QString, QString>& attributes) { m_attributes = attributes; }
    const QList<Ptr>& subElements() const { return m_subElements; }
    void setSubElements(const QList<Ptr>& subElements) { m_subElements = subElements; }
    void appendSubElement(const Ptr& element) { m_subElements.append(element); }
    Ptr parent() const { return m_parent.lock(); }
    void setParent(const Ptr& parent) { m_parent = parent; }

    // The element written back as XML, nothing escaped, always with an end tag.
    QString description() const;

private:
    QString m_name;
    QString m_text = QStringLiteral("");
    QMap<QString, QString> m_attributes;
    QList<Ptr> m_subElements;
    std::weak_ptr<XMLElement> m_parent;
};
