#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace ostrel {

// What a later start asks of the running instance: to show its window (a plain start), or what
// one of the three hotkeys does (the command line's --toggle-window, --paste-previous and
// --paste-sequential, for desktops whose hotkeys the program cannot grab itself).
enum class InstanceRequest { Show, ToggleWindow, PastePrevious, PasteSequential };

// The claim of one process to be the program's one instance for the user. The claim holds while
// this object lives. GUI thread only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when this process holds the claim; false when another instance runs (that one was
    // asked to show its window).
    virtual bool isPrimary() const = 0;
    // How the instances find each other, for the log: "session bus" or "local socket".
    virtual QString channel() const = 0;

signals:
    // A later start asked this instance for `request`.
    void requested(ostrel::InstanceRequest request);
};

// Claims the instance for this process, or finds the one that runs and asks it for `request`. With a session bus, through the bus name "com.corvane.Ostrel", which the bus gives
// to one process only. Without one, through "instance.lock" and the local socket
// "instance.socket" in the support folder (created private when missing): the lock tells a live
// instance from a crashed one, whose socket is then taken over. Never fails: a claim that cannot
// be checked at all counts as primary, since a program that will not start loses more than a
// second instance would.
std::unique_ptr<SingleInstance> claimSingleInstance(const QString &supportFolder,
                                                    InstanceRequest request = InstanceRequest::Show);

}  // namespace ostrel
