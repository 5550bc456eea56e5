/*
 * Keeps a tab bar and a page stack in step: a chosen tab shows the page at its index, and resizing
 * puts the bar on top and the pages below.
 */
#include "ui/TabControl.h"

#include <QStackedWidget>
#include <QTabBar>

TabControl::TabControl(int tabHeight, QWidget* parent)
    : QWidget(parent), m_tabHeight(tabHeight), m_tabs(new QTabBar(this)), m_pages(new QStackedWidget(this)) {
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

QWidget* TabControl::addPage(const QString& name, const QString& text) {
    auto* page = new QWidget(m_pages);
    page->setObjectName(name);
    m_pages->addWidget(page);
    m_tabs->addTab(text);
    return page;
}

void TabControl::setCurrentIndex(int index) { m_tabs->setCurrentIndex(index); }

int TabControl::currentIndex() const { return m_tabs->currentIndex(); }

void TabControl::resizeEvent(QResizeEvent*) {
    m_tabs->setGeometry(0, 0, width(), m_tabHeight);
    // Clamped at zero so a control shorter than the tab strip gives the pages no negative height.
    m_pages->setGeometry(0, m_tabHeight, width(), std::max(0, height() - m_tabHeight));
}
