/*
 * Releases and prints element trees with explicit stacks on the heap, so nesting depth does not
 * use up the call stack. The destructor moves children into a pending list and strips each element
 * it alone still owns before that element dies. description keeps one frame for each open element,
 * holding the index of its next child.
 */
#include "Corvath/xml/XMLElement.h"

#include <vector>

XMLElement::~XMLElement()
{
    std::vector<Ptr> pending(m_subElements.cbegin(), m_subElements.cend());
    m_subElements.clear();
    while (!pending.empty()) {
        Ptr element = std::move(pending.back());
        pending.pop_back();
        // Only the last owner takes the children over; an element held
        // elsewhere keeps its subtree.
        if (element && element.use_count() == 1) {
            pending.insert(pending.end(), element->m_subElements.cbegin(), element->m_subElements.cend());
            // Emptied before element goes out of scope, so its own destructor finds no children to
            // walk.
            element->m_subElements.clear();
        }
    }
}

QString XMLElement::description() const
{
    QString out;
    const auto open = [&out](const XMLElement& e) {
        out += u'<' + e.m_name;
        for (auto it = e.m_attributes.cbegin(); it != e.m_attributes.cend(); ++it)
            out += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value());
        out += u'>' + e.m_text;
    };
    const auto close = [&out](const XMLElement& e) { out += QStringLiteral("</") + e.m_name + u'>'; };

    struct Frame {
        const XMLElement* element;
        qsizetype next;
    };
    std::vector<Frame> stack { { this, 0 } };
    open(*this);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.element->m_subElements.size()) {
            close(*top.element);
            stack.pop_back();
            continue;
        }
        const XMLElement* child = top.element->m_subElements.at(top.next++).get();
        if (!child)
            continue;
        open(*child);
        // May move the frames and leave top dangling, so top.next was already advanced when the
        // child was fetched.
        stack.push_back({ child, 0 });
    }
    return out;
}
