#pragma once

#include "core/ports/host_channel.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace ostrel::test {

// Records every call; answers from a table (null for methods not in it), or fails a method
// on demand with HostChannelError (or, for "simulatePaste", PasteByHandError).
class FakeHostChannel : public HostChannel {
    Q_OBJECT
public:
    struct Call {
        QString method;
        QVariantMap arguments;
    };

    using HostChannel::HostChannel;

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override;

    void answer(const QString &method, QVariant value) { m_answers[method] = std::move(value); }
    void fail(const QString &method, QString errorText = QStringLiteral("host failure"))
    {
        m_failures[method] = std::move(errorText);
    }
    // "simulatePaste" fails as where no keystroke reaches the program in front.
    void failPasteByHand(QString errorText = QStringLiteral("no virtual keyboard"))
    {
        m_failures[QStringLiteral("simulatePaste")] = std::move(errorText);
        m_pasteByHand = true;
    }
    void clearFailures()
    {
        m_failures.clear();
        m_pasteByHand = false;
    }

    const QList<Call> &calls() const { return m_calls; }
    QStringList methodsCalled() const;
    void clearCalls() { m_calls.clear(); }

    // A call from the host to the program.
    void callFromHost(const QString &method, const QVariantMap &arguments = {})
    {
        deliverIncoming(method, arguments);
    }

private:
    QList<Call> m_calls;
    QHash<QString, QVariant> m_answers;
    QHash<QString, QString> m_failures;
    bool m_pasteByHand = false;
};

}  // namespace ostrel::test
