#pragma once

#include <QCoro/QCoroTask>

namespace ostrel {

class ScreenContext;

// The dialog that says notifications are turned off for the program and offers to open the
// system's notification settings; implemented by the interface. True when the user agreed.
class NotificationsDisabledDialog {
public:
    virtual ~NotificationsDisabledDialog() = default;
    virtual QCoro::Task<bool> ask(ScreenContext &context) = 0;
};

}  // namespace ostrel
