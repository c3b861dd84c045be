#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How an HTTP request ended. Either a complete response (any status, with its whole body), or no response
// at all: refused or unreachable address, time-out, a body over the size limit, an address that is not
// http or https, offline, or the client shutting down. Never partial data.
struct HttpResult {
    bool hasResponse = false;
    long status = 0;                  // HTTP status of the final response (after redirects); 0 without response
    std::vector<std::uint8_t> body;   // the complete body; empty without response
    std::string error;                // why there is no response; empty with a response
};

}  // namespace platform
