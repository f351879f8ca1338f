// The support thread's and the star leaderboard's replies as the client reads them: each message of
// the thread with its time shown as the window shows it, and the star board decoded and written to the
// log as the API client writes every reply. "<reply type>\n<bytes>", the type SListComplainMessage,
// SSendComplainMessage or SGetStarRank.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/api/message_text.h"
#include "framework/api/proto/api/complain.pb.h"
#include "framework/api/proto/api/persona.pb.h"
#include "fuzz/reply_support.h"
#include "game/agreement/contact_us_window.h"

namespace {

void read_message(const ComplainMessage& message) {
    const std::string time = game::ContactUsWindow::UnixTimeStampToDateTime(message.created_at() / 1000);
    fuzz::Check(!time.empty(), "every message shows a time");
}

void read_thread(const SListComplainMessage& reply) {
    for (const ComplainMessage& message : reply.messages()) read_message(message);
    (void)vexa::MessageText::ToString(reply);
}

void read_sent(const SSendComplainMessage& reply) { (void)vexa::MessageText::ToString(reply); }

void read_star_rank(const SGetStarRank& reply) { (void)vexa::MessageText::ToString(reply); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzz::QuietReplies(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::DispatchReply<SListComplainMessage, SSendComplainMessage, SGetStarRank>(
        fuzz::AsText(data, size), &read_thread, &read_sent, &read_star_rank);
    return 0;
}
