/*
 * Loads the WebSocket library by name and checks that the resulting table of function pointers is
 * either complete or empty, with an error that tells why. The last test checks the instance shared
 * by the process.
 */
#include "platform/websockets_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::LoadWebsockets;
using platform::WebsocketsLibrary;

// Takes each entry through a generic lambda because the function pointers differ in type.
int EntriesFound(const WebsocketsLibrary& api) {
    const auto found = [](auto entry) { return entry != nullptr ? 1 : 0; };
    return found(api.set_log_level) + found(api.create_context) + found(api.context_destroy) +
           found(api.context_user) + found(api.service) + found(api.cancel_service) +
           found(api.client_connect_via_info) + found(api.parse_uri) + found(api.get_context) +
           found(api.get_opaque_user_data) + found(api.callback_on_writable) +
           found(api.callback_http_dummy) + found(api.write) + found(api.close_reason) +
           found(api.set_timeout) + found(api.is_first_fragment) + found(api.is_final_fragment) +
           found(api.remaining_packet_payload);
}
// Must equal the number of terms summed in EntriesFound, so an entry point added there has to be
// counted here too.
constexpr int kEntryPoints = 18;

struct LoadCase {
    const char* name;
    std::string library;
    std::string error_start;  // empty: the library loads
    bool whole_error;         // the error is exactly error_start (it names no system message)
};

TEST(LoadWebsockets, FindsEveryEntryPointOrNoneAndSaysWhy) {
    const std::string partial = QB_PARTIAL_WEBSOCKETS_LIBRARY;
    const LoadCase cases[] = {
        {"the build's library", QB_WEBSOCKETS_LIBRARY, "", true},
        {"a library that is not there", "libqb-absent-websockets.so.17",
         "cannot load libqb-absent-websockets.so.17: ", false},
        // The first entry point missing is the one named, and the two found are dropped with the rest.
        {"a library without every entry point", partial, partial + " has no lws_context_destroy", true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WebsocketsLibrary api = LoadWebsockets(c.library);
        if (c.error_start.empty()) {
            EXPECT_TRUE(api.Loaded()) << api.error;
            EXPECT_EQ(EntriesFound(api), kEntryPoints);
            continue;
        }
        EXPECT_FALSE(api.Loaded());
        // A failed load leaves no pointer behind, even when some entry points were found before
        // the missing one.
        EXPECT_EQ(EntriesFound(api), 0);
        if (c.whole_error) {
            EXPECT_EQ(api.error, c.error_start);
        } else {
            // Only the start is compared, as the rest is the system loader's message. The size
            // check then makes sure that such a message follows.
            EXPECT_EQ(api.error.rfind(c.error_start, 0), 0u) << api.error;
            EXPECT_GT(api.error.size(), c.error_start.size()) << "the loader's own reason is missing";
        }
    }
}

TEST(Websockets, LoadsTheBuildsLibraryOnceForTheProcess) {
    const WebsocketsLibrary& first = platform::Websockets();
    EXPECT_TRUE(first.Loaded()) << first.error;
    EXPECT_EQ(EntriesFound(first), kEntryPoints);
    // Comparing addresses shows that both calls return the same object, not two equal ones.
    EXPECT_EQ(&platform::Websockets(), &first);
}

}  // namespace
