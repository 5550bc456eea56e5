#pragma once

// Which of the window's two pages is shown.
class PageView {
public:
    enum Page { Connection = 0, Program = 1 };
    virtual ~PageView() = default;
    virtual void selectPage(Page page) = 0;
    virtual Page activePage() const = 0;
};
