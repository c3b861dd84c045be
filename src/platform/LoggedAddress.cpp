/*
 * Shortens an address for logging by cutting it at the first "?" or "#", then removing the user
 * part after the scheme.
 */
#include "platform/LoggedAddress.h"

namespace platform {

std::string LoggedAddress::Of(std::string_view address) {
    std::string_view rest = address.substr(0, address.find_first_of("?#"));
    std::string result;
    const size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        result.assign(rest.substr(0, scheme + 3));
        rest.remove_prefix(scheme + 3);
        const size_t authorityEnd = rest.find('/');
        const std::string_view authority = rest.substr(0, authorityEnd);
        const size_t at = authority.rfind('@');
        if (at != std::string_view::npos) rest.remove_prefix(at + 1);
    }
    for (char c : rest) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) result += c;
    }
    return result;
}

}  // namespace platform
