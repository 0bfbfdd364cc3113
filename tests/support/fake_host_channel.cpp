#include "fake_host_channel.h"

namespace ostrel::test {

QCoro::Task<QVariant> FakeHostChannel::invokeMethod(QString method, QVariantMap arguments)
{
    m_calls.append({method, arguments});
    if (const auto failure = m_failures.constFind(method); failure != m_failures.constEnd()) {
        if (m_pasteByHand && method == u"simulatePaste")
            throw PasteByHandError(failure->toStdString());
        throw HostChannelError(failure->toStdString());
    }
    co_return m_answers.value(method);
}

QStringList FakeHostChannel::methodsCalled() const
{
    QStringList names;
    for (const Call &call : m_calls)
        names << call.method;
    return names;
}

}  // namespace ostrel::test
