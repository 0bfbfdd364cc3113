// Toasts on Windows through the notification area's balloon (notify_balloon.h), which the
// system shows as a toast in the action centre; the WinRT toast API needs headers that MinGW
// does not have. The balloon has no title, as our toasts have none.

#include "desktop/platform/toast_notifications.h"

#include "desktop/platform/win32/notify_balloon.h"

#include <QPointer>

#include <shobjidl.h>

#include <stdexcept>

namespace ostrel {

namespace {

class BalloonToasts final : public ToastNotifications {
public:
    ~BalloonToasts() override
    {
        m_balloon.reset();
        if (m_icon)
            DestroyIcon(m_icon);
    }

    QCoro::Task<bool> initialize(ToastIdentity identity) override
    {
        // The toasts go under the program's own identity in the action centre.
        const std::wstring userModelId = identity.appUserModelId.toStdWString();
        if (!userModelId.empty())
            SetCurrentProcessExplicitAppUserModelID(userModelId.c_str());
        m_icon = win32::iconFromPngFile(identity.iconPath.toStdWString());
        try {
            QPointer<BalloonToasts> self(this);
            m_balloon = std::make_unique<win32::NotifyBalloon>(
                identity.applicationName.toStdWString(), m_icon,
                [self](const std::wstring &payload) {
                    // Inside the window procedure: the listeners run after it has returned.
                    const QString text = QString::fromStdWString(payload);
                    QMetaObject::invokeMethod(
                        self.data(),
                        [self, text] {
                            if (self)
                                emit self->activated(text);
                        },
                        Qt::QueuedConnection);
                });
        } catch (const std::exception &) {
            co_return false;
        }
        co_return true;
    }

    QCoro::Task<void> show(Toast toast) override
    {
        if (!m_balloon)
            throw std::runtime_error("Toasts have not been initialised");
        m_balloon->show(toast.body.toStdWString(), toast.silent, toast.payload.toStdWString());
        co_return;
    }

    QCoro::Task<void> cancelAll() override
    {
        if (m_balloon)
            m_balloon->cancel();
        co_return;
    }

private:
    HICON m_icon = nullptr;
    std::unique_ptr<win32::NotifyBalloon> m_balloon;
};

}  // namespace

std::unique_ptr<ToastNotifications> createToastNotifications()
{
    return std::make_unique<BalloonToasts>();
}

}  // namespace ostrel
