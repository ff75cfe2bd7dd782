#pragma once
// One element of a small XML document tree.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <memory>

class XMLElement : public std::enable_shared_from_this<XMLElement> {
public:
    using Ptr = std::shared_ptr<XMLElement>;

    XMLElement() = default;
    // Lets go of the children level by level, so a tree as deep as its
    // document nests is released without recursing that deep.
    ~XMLElement();
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // Grows the text in place, so text read in many pieces is joined in
    // time proportional to its length.
    void appendText(QStringView characters) { m_text += characters; }
    QMap<QString, QString> attributes() const { return m_attributes; }
    void setAttributes(const QMap<QString, QString>& attributes) { m_attributes = attributes; }
    const QList<Ptr>& subElements() const { return m_subElements; }
    void setSubElements(const QList<Ptr>& subElements) { m_subElements = subElements; }
    void appendSubElement(const Ptr& element) { m_subElements.append(element); }
    Ptr parent() const { return m_parent.lock(); }
    void setParent(const Ptr& parent) { m_parent = parent; }

    // The element written back as XML, nothing escaped, always with an end
    // tag. Walks the tree without recursion, however deep it nests.
    QString description() const;

private:
    QString m_name;
    QString m_text = QStringLiteral("");
    QMap<QString, QString> m_attributes;
    QList<Ptr> m_subElements;
    std::weak_ptr<XMLElement> m_parent;
};
