#pragma once

#include "i18n/system_languages.h"

namespace ostrel::test {

// The system's preferred languages as a test sets them; setting them tells the listeners.
class FakeSystemLanguages : public SystemLanguages {
public:
    explicit FakeSystemLanguages(QStringList languages = {}) : m_languages(std::move(languages)) {}

    QStringList preferredLanguages() const override { return m_languages; }

    void set(QStringList languages)
    {
        m_languages = std::move(languages);
        emit changed();
    }

private:
    QStringList m_languages;
};

}  // namespace ostrel::test
