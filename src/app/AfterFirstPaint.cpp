#include "app/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace rovana {

namespace {
const char *kPaintedProperty = "rovanaFirstPaintDone";

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *window, std::function<void()> fn, int latestMs)
        : QObject(window), fn_(std::move(fn))
    {
        window->installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The paint event comes while the window's picture is drawn; it reaches the screen
        // when that returns, so the work is queued behind it.
        if (event->type() == QEvent::Paint) {
            watched->setProperty(kPaintedProperty, true);
            QTimer::singleShot(0, this, [this] { fire(); });
        }
        return false;
    }

private:
    void fire()
    {
        if (!fn_)
            return;
        parent()->removeEventFilter(this);
        auto fn = std::move(fn_);
        fn_ = nullptr;
        deleteLater();
        fn();
    }

    std::function<void()> fn_;
};
} // namespace

void RunAfterFirstPaint(QWidget *window, std::function<void()> fn, int latestMs)
{
    if (window->property(kPaintedProperty).toBool()) {
        QTimer::singleShot(0, window, std::move(fn));
        return;
    }
    new FirstPaintWatch(window, std::move(fn), latestMs);
}

} // namespace rovana
