#pragma once
#include <string>
#include <string_view>

namespace platform {

// The form of an address that may appear in a log: scheme, host, port and path only. A user name and password
// ("user:secret@") and everything from "?" or "#" on (tokens, ids, signatures) are left out, and control
// characters are dropped so an address cannot start a forged log line. "https://u:p@host/a/b?t=1#x" logs as
// "https://host/a/b".
class LoggedAddress {
public:
    static std::string Of(std::string_view address);
};

}  // namespace platform
