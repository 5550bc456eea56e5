#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

// The running transfer, shown over the bottom of the window whatever page is open: a line
// of text, a progress bar of lines sent out of lines to send, and Cancel. Hidden while no
// transfer runs. It follows its parent's size by itself, so the window's arrangement does
// not need to know about it.
class TransferStrip : public QWidget {
    Q_OBJECT
public:
    explicit TransferStrip(QWidget* window);

    void showProgress(int linesSent, int linesTotal, const QString& text);
    QToolButton* cancelButton() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* m_text = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_cancel = nullptr;
};
