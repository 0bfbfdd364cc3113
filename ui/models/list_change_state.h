#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace ostrel {

// The list's short animating period. Every build reports its count and first id; a report that
// differs from the one before (not the first) starts or restarts the period one event-loop turn
// later, and the period ends `settleMilliseconds` after the last such change. While it lasts the
// cards are flat and inert. A change inside the list that keeps both values starts nothing.
// GUI thread only; the timers die with the object, so nothing fires for a gone screen.
class ListChangeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool listAnimating READ listAnimating NOTIFY listAnimatingChanged)
    Q_PROPERTY(int settleMilliseconds READ settleMilliseconds WRITE setSettleMilliseconds
                   NOTIFY settleMillisecondsChanged)
    // Milliseconds until the period ends; -1 while settled.
    Q_PROPERTY(int remainingMilliseconds READ remainingMilliseconds)

public:
    // The 500 ms of the list's size transitions plus 80 ms.
    static constexpr int defaultSettleMilliseconds = 580;

    explicit ListChangeState(QObject *parent = nullptr);

    bool listAnimating() const { return m_listAnimating; }
    int settleMilliseconds() const { return m_settle.interval(); }
    void setSettleMilliseconds(int ms);
    int remainingMilliseconds() const;

    // One build's listed entries: their count and the first id (none when empty).
    void observe(qsizetype count, std::optional<qint64> firstId);
    // A build whose change nobody saw (made while the list was hidden): taken as the last one,
    // starting nothing.
    void observeUnseen(qsizetype count, std::optional<qint64> firstId);
    Q_INVOKABLE void markListChanged();

    std::optional<qsizetype> lastEntryCount() const { return m_lastEntryCount; }
    std::optional<qint64> lastFirstId() const { return m_lastFirstId; }

signals:
    void listAnimatingChanged();
    void settleMillisecondsChanged();

private:
    void setAnimating(bool value);

    std::optional<qsizetype> m_lastEntryCount;
    std::optional<qint64> m_lastFirstId;
    bool m_listAnimating = false;
    QTimer m_settle;  // listChangedTimer
};

}  // namespace ostrel
