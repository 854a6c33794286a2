#include "core/notifier_watcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// One event from the bus: the watcher's owner, its word on a host, a name, or a refusal.
struct Event {
    enum Kind { Owner, Host, Name, Gone, Refused } kind;
    std::string text = {}; // the owner, or the name
    bool yes = true;       // a host registered, or the name owned
};

struct Step {
    Event event;
    bool present; // after it
    bool changed; // what the event returned
};

struct WatcherCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const WatcherCase& c, std::ostream* os) {
    *os << c.name;
}

bool Apply(WatcherPresence& watcher, const Event& event) {
    switch (event.kind) {
    case Event::Owner:
        return watcher.OwnerChanged(event.text);
    case Event::Host:
        return watcher.HostRegistered(event.yes);
    case Event::Name:
        return watcher.NameChanged(event.text, true);
    case Event::Gone:
        return watcher.NameChanged(event.text, false);
    case Event::Refused:
        return watcher.Refused();
    }
    return false;
}

class WatcherPresenceTest : public testing::TestWithParam<WatcherCase> {};

TEST_P(WatcherPresenceTest, IsPresentWithAnOwnerAndAHostThatIsThere) {
    WatcherPresence watcher;
    int index = 0;
    for (const Step& step : GetParam().steps) {
        ++index;
        EXPECT_EQ(Apply(watcher, step.event), step.changed) << "step " << index;
        EXPECT_EQ(watcher.Present(), step.present) << "step " << index;
    }
}

const Event Watcher{Event::Owner, ":1.5"};
const Event NoWatcher{Event::Owner, ""};
const Event HostSaid{Event::Host};
const Event NoHostSaid{Event::Host, {}, false};
const Event PlasmaName{Event::Name, "org.kde.StatusNotifierHost-812"};
const Event PlasmaGone{Event::Gone, "org.kde.StatusNotifierHost-812"};
const Event OtherHostName{Event::Name, "org.freedesktop.StatusNotifierHost-90-1"};

INSTANTIATE_TEST_SUITE_P(
    Cases, WatcherPresenceTest,
    testing::Values(WatcherCase{"WatcherThenHost", {{Watcher, false, false}, {HostSaid, true, true}}},
                    // A host\'s word before the watcher is known is not kept for it.
                    WatcherCase{"HostBeforeWatcher", {{HostSaid, false, false}, {Watcher, false, false}}},
                    WatcherCase{"HostUnregistered",
                                {{Watcher, false, false}, {HostSaid, true, true}, {NoHostSaid, false, true}}},
                    // A watcher that has gone took the item; a new one counts once it says it has a host.
                    WatcherCase{"WatcherReplaced",
                                {{Watcher, false, false},
                                 {HostSaid, true, true},
                                 {{Event::Owner, ":1.9"}, false, true},
                                 {HostSaid, true, true}}},
                    WatcherCase{"WatcherGone",
                                {{Watcher, false, false}, {HostSaid, true, true}, {NoWatcher, false, true}}},
                    // Once hosts are seen by their names, the watcher's word alone is not enough.
                    WatcherCase{"HostNameGone",
                                {{PlasmaName, false, false},
                                 {Watcher, false, false},
                                 {HostSaid, true, true},
                                 {PlasmaGone, false, true},
                                 {PlasmaName, true, true}}},
                    WatcherCase{"OneOfTwoHostsGone",
                                {{Watcher, false, false},
                                 {HostSaid, true, true},
                                 {PlasmaName, true, false},
                                 {OtherHostName, true, false},
                                 {PlasmaGone, true, false}}},
                    // Names of other services do not count, coming or going.
                    WatcherCase{"OtherNames",
                                {{Watcher, false, false},
                                 {HostSaid, true, true},
                                 {{Event::Name, "org.kde.StatusNotifierWatcher"}, true, false},
                                 {{Event::Name, "org.kde.StatusNotifierHost"}, true, false},
                                 {{Event::Gone, "org.kde.StatusNotifierHost-999"}, true, false},
                                 // and do not stand for a host once hosts' names are seen.
                                 {PlasmaName, true, false},
                                 {PlasmaGone, false, true}}},
                    WatcherCase{"RefusedUntilAnotherWatcher",
                                {{Watcher, false, false},
                                 {HostSaid, true, true},
                                 {Event{Event::Refused}, false, true},
                                 {HostSaid, false, false},
                                 {{Event::Owner, ":1.9"}, false, false},
                                 {HostSaid, true, true}}}),
    [](const testing::TestParamInfo<WatcherCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace velmora
