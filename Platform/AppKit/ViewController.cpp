#include "Platform/AppKit/ViewController.h"

#include "Platform/AppKit/View.h"

namespace Platform::AppKit {

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    // A view inside a window belongs to it; one on its own is ours.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

QWidget* ViewController::view()
{
    if (!m_view) {
        loadView();
        if (!m_view)
            m_view = new View();
        viewDidLoad();
    }
    return m_view.data();
}

void ViewController::setView(QWidget* view)
{
    if (view == m_view.data())
        return;
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
    m_view = view;
}

void ViewController::loadView() { setView(new View()); }

} // namespace Platform::AppKit
