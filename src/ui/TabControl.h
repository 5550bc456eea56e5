#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

// Pages with a strip of tabs of a fixed height above them; the tab strip and the page
// area follow the control's own size, so a page's size is known from the control's.
class TabControl : public QWidget {
    Q_OBJECT
public:
    TabControl(int tabHeight, QWidget* parent);

    // Adds a page named name with its tab text; the control owns it.
    QWidget* addPage(const QString& name, const QString& text);
    void setCurrentIndex(int index);
    int currentIndex() const;
    QTabBar* tabBar() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_tabHeight;
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
};
