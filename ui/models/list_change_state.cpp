#include "ui/models/list_change_state.h"

namespace ostrel {

ListChangeState::ListChangeState(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(defaultSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] { setAnimating(false); });
}

void ListChangeState::setSettleMilliseconds(int ms)
{
    if (ms == m_settle.interval())
        return;
    m_settle.setInterval(ms);
    emit settleMillisecondsChanged();
}

int ListChangeState::remainingMilliseconds() const
{
    return m_settle.isActive() ? m_settle.remainingTime() : -1;
}

void ListChangeState::observe(qsizetype count, std::optional<qint64> firstId)
{
    if (m_lastEntryCount && (count != *m_lastEntryCount || firstId != m_lastFirstId))
        markListChanged();
    m_lastEntryCount = count;
    m_lastFirstId = firstId;
}

void ListChangeState::observeUnseen(qsizetype count, std::optional<qint64> firstId)
{
    m_lastEntryCount = count;
    m_lastFirstId = firstId;
}

void ListChangeState::markListChanged()
{
    // After the build that saw the change: a build never changes state itself.
    QTimer::singleShot(0, this, [this] {
        m_settle.stop();
        setAnimating(true);
        m_settle.start();
    });
}

void ListChangeState::setAnimating(bool value)
{
    if (m_listAnimating == value)
        return;
    m_listAnimating = value;
    emit listAnimatingChanged();
}

}  // namespace ostrel
