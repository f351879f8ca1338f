#pragma once
// What the harnesses of the game server's replies share: protobuf's own log silenced, and an input
// "<reply type>\n<encoded bytes>" decoded as the API client decodes a reply and handed to the code that
// reads that reply. An unknown type name picks one of the harness's types by its length, so every
// input reaches a reader.
#include <google/protobuf/stubs/logging.h>

#include <cstddef>
#include <string_view>

#include "framework/api/message_extension.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

// A message the library refuses writes a line through the library's own log (an invalid UTF-8 text
// one per field): a run writes hundreds of megabytes of them, which only slows it.
inline void SilenceProtobufLog() { google::protobuf::SetLogHandler(nullptr); }

// The start of a harness of replies: neither the game's log nor the library's is written.
inline int QuietReplies() {
    DropLogLines();
    SilenceProtobufLog();
    return 0;
}

template <class Reply>
void HandleDecoded(std::string_view bytes, void (*handle)(const Reply&)) {
    Reply reply;
    if (vexa::MessageExtension::TryParse(reply, bytes)) handle(reply);
}

template <class... Replies>
void DispatchReply(std::string_view input, void (*... handle)(const Replies&)) {
    const Split split = SplitFirstLine(input);
    std::size_t chosen = split.head.size() % sizeof...(Replies);
    std::size_t index = 0;
    ((chosen = Replies::descriptor()->name() == split.head ? index : chosen, ++index), ...);
    index = 0;
    ((index++ == chosen ? HandleDecoded<Replies>(split.rest, handle) : void()), ...);
}

}  // namespace fuzz
