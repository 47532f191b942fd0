/*
 * Issues codes unique within the run: newCode takes drawCode's clock-seeded draw when it is
 * non-empty and not yet issued, records it, and otherwise sleeps to the next second and draws
 * again; releaseCode drops a code from the issued set.
 */
#include "OBJReferenceFactory.h"

#include "platform/Clock.h"

#include <chrono>
#include <random>

TReferenceFactory &TReferenceFactory::instance()
{
    static TReferenceFactory factory;
    return factory;
}

std::string TReferenceFactory::newCode(const std::string &prefix, int count)
{
    for (;;) {
        std::string code = drawCode(prefix, count);
        if (!code.empty() && m_issued.count(code) == 0) {
            m_issued.insert(code);
            return code;
        }
        // The same second gives the same draw again: wait for the clock's next second
        // instead of spinning on it.
        Clock &clock = currentClock();
        auto sinceEpoch = clock.now().time_since_epoch();
        // The time past the whole second: at 12.3 s since the epoch it is 300 ms, so the sleep
        // below lasts 700 ms.
        auto intoSecond = sinceEpoch - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        clock.sleepFor(std::chrono::milliseconds(1000)
            - std::chrono::duration_cast<std::chrono::milliseconds>(intoSecond));
    }
}

void TReferenceFactory::releaseCode(const std::string &code)
{
    m_issued.erase(code);
}

std::string TReferenceFactory::drawCode(const std::string &prefix, int count) const
{
    std::minstd_rand generator(
        static_cast<std::minstd_rand::result_type>(currentClock().secondsSinceEpoch()));
    std::string code = prefix;
    for (int i = 0; i < count; ++i) {
        // k runs from 0 to 32; 0 adds nothing, so a code can be shorter than count, and 1 to 32
        // pick one of the alphabet's 32 characters.
        auto k = generator() % 33;
        if (k != 0)
            code += Alphabet[k - 1];
    }
    return code;
}
