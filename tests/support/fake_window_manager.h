#pragma once

#include "desktop/window/display_list.h"
#include "desktop/window/window_manager.h"

#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace ostrel::test {

// A window that records what is done to it and fails an operation on demand (by its name:
// "bounds", "setBounds", "focus", "hide", "setPreventClose", ...).
class FakeWindowManager : public WindowManager {
public:
    struct BoundsChange {
        QRectF bounds;
        bool animate;
    };

    QRectF bounds() const override { check("bounds"); return m_bounds; }
    void setBounds(const QRectF &bounds, bool animate) override
    {
        check("setBounds");
        m_bounds = bounds;
        boundsChanges.append({bounds, animate});
    }
    void setMinimumSize(const QSizeF &size) override { check("setMinimumSize"); minimumSize = size; }
    void setMaximumSize(const QSizeF &size) override { check("setMaximumSize"); maximumSize = size; }
    bool isVisible() const override { check("isVisible"); return visible; }
    void focus() override
    {
        check("focus");
        calls.append(QStringLiteral("focus"));
    }
    // As a window whose focus went to another program while it slid in, when focusLeft is set.
    bool focusAfterShow() override
    {
        if (focusLeft)
            return false;
        focus();
        return true;
    }
    void hide() override
    {
        check("hide");
        visible = false;
        calls.append(QStringLiteral("hide"));
    }
    void setPreventClose(bool on) override
    {
        check("setPreventClose");
        preventClose = on;
    }
    double pixelRatio() const override { return ratio; }

    void fail(const QString &operation) { m_failing.insert(operation); }
    void send(const QString &eventName) { emitWindowEvent(eventName); }
    void place(const QRectF &bounds) { m_bounds = bounds; }

    bool visible = false;
    bool focusLeft = false;
    bool preventClose = false;
    double ratio = 1;
    QSizeF minimumSize, maximumSize;
    QList<BoundsChange> boundsChanges;
    QStringList calls;

private:
    void check(const char *operation) const
    {
        if (m_failing.contains(QLatin1String(operation)))
            throw std::runtime_error(std::string("window manager failure: ") + operation);
    }

    QRectF m_bounds{0, 0, 400, 300};
    QSet<QString> m_failing;
};

// A fixed list of displays, or a list that fails.
class FakeDisplayList : public DisplayList {
public:
    QList<Display> displays() const override
    {
        if (failing)
            throw std::runtime_error("display list failure");
        return list;
    }
    std::optional<Display> primaryDisplay() const override
    {
        if (list.isEmpty())
            return std::nullopt;
        return list.first();
    }

    QList<Display> list;
    bool failing = false;
};

}  // namespace ostrel::test
