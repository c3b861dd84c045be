#include <gtest/gtest.h>

#include "platform/LoggedAddress.h"

using platform::LoggedAddress;

TEST(LoggedAddress, CredentialsQueriesFragmentsAndControlCharactersStayOutOfTheLog) {
    struct Case {
        const char* address;
        const char* logged;
    };
    const Case cases[] = {
        {"https://cdn.quarvel.example/promo/a.mp4", "https://cdn.quarvel.example/promo/a.mp4"},
        {"https://user:secret@cdn.quarvel.example:8443/a.mp4?token=abc#t=3", "https://cdn.quarvel.example:8443/a.mp4"},
        {"http://me@host/path", "http://host/path"},
        {"https://host/p@th?x=1", "https://host/p@th"},  // an "@" in the path is not a user name
        {"https://play.google.com/store/apps/details?id=com.Quarvel.VorloGame",
         "https://play.google.com/store/apps/details"},
        {"https://host/a\nforged line", "https://host/aforged line"},
        {"market://details?id=x", "market://details"},
        {"not an address?secret", "not an address"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoggedAddress::Of(c.address), c.logged) << c.address;
}
