#include "game/account/api_manager.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <any>
#include <exception>
#include <typeinfo>
#include <utility>

#include "build_settings/game_server.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/type_name.h"
#include "framework/api/enum_extension.h"
#include "framework/api/message_extension.h"
#include "framework/api/message_text.h"
#include "framework/api/proto/common.pb.h"
#include "framework/api/proto/error_code.pb.h"
#include "framework/core/logger.h"
#include "framework/framework.h"
#include "framework/gamedata/api_auth_data_storage.h"
#include "framework/gamedata/common_storage.h"
#include "framework/save/storage_manager.h"
#include "game/account/api_map.h"
#include "platform/exchange_cpu.h"
#include "platform/http_client.h"

namespace game {

const std::string APIManager::AppID{build_settings::AppID};
const std::string APIManager::DefaultHost{build_settings::GameServerHost};

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// The innermost cause of an exception, as its type and message.
std::string describe(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            return describe(std::current_exception());
        }
        return engine::TypeName(typeid(e)) + ": " + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

bool is_present(const Message& message, const FieldDescriptor& field) {
    const auto& reflection = *message.GetReflection();
    return field.is_repeated() ? reflection.FieldSize(message, &field) > 0
                               : reflection.HasField(message, &field);
}

// A base address the client may send credentials to: HTTPS, a host, nothing after it.
bool is_usable_host(const std::string& host) {
    constexpr std::string_view scheme = "https://";
    return host.size() > scheme.size() && host.starts_with(scheme) &&
           host.find('/', scheme.size()) == std::string::npos;
}

}  // namespace

// One exchange, alive until its outcome has been delivered or its owner is gone.
struct APIManager::Exchange {
    // What was sent is only named afterwards: its type is kept, not a copy (an upload's is the save).
    const Descriptor* request_type = nullptr;
    const Descriptor* reply_type = nullptr;  // what the caller reads the reply as
    ResponseCallback on_response;
    ErrorCallback on_error;
    const APIMap::APIConfig* route = nullptr;
    std::unique_ptr<platform::HttpRequest> http;
    bool completed = false;  // the HTTP request has ended
    bool settled = false;    // the outcome has been handed over
    platform::HttpResponse response;

    const std::string& name() const { return request_type->name(); }
};

APIManager::APIManager() : _host(DefaultHost) {}

APIManager::~APIManager() {
    // The engine has run OnDestroy before this; only the save store may still be there to leave.
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
}

Platform APIManager::GetPlatform() { return PLATFORM_GOOGLE; }

engine::Task APIManager::on_init(vexa::ParamList param_list) {
    engine::CurrentLogSink().Write(engine::LogSeverity::Info, "abtest: init APIManager");
    APISettings settings;
    for (const std::any& param : param_list)
        if (const auto* given = std::any_cast<APISettings>(&param)) settings = *given;
    apply_settings(settings);
    if (_poll_hook == 0)
        _poll_hook = GetEngine().AddFrameHook(engine::FramePhase::Poll, [this] { client().Poll(); });
    if (vexa::StorageManager* storage = storage_manager()) {
        _reset_owner = storage;
        _reset_id = storage->ResetStorageCallback.Connect([this] { read_storage(); });
    }
    read_storage();
    co_return;
}

engine::Task APIManager::on_cleanup() {
    if (vexa::StorageManager* storage = _reset_owner.Get())
        storage->ResetStorageCallback.Disconnect(_reset_id);
    _reset_owner = nullptr;
    remove_poll_hook();
    co_return;
}

void APIManager::OnDestroy() { remove_poll_hook(); }

void APIManager::remove_poll_hook() {
    if (_poll_hook == 0) return;
    GetEngine().RemoveFrameHook(_poll_hook);
    _poll_hook = 0;
}

void APIManager::apply_settings(const APISettings& settings) {
    _host = DefaultHost;
    if (!settings.Host.empty()) {
        if (is_usable_host(settings.Host))
            _host = settings.Host;
        else
            error("the server address {0} is not https://host without a path; using {1}", settings.Host,
                  DefaultHost);
    }
    _timeout_ms = settings.TimeoutMs > 0 ? settings.TimeoutMs : 0;
    _own_client.reset();
    _client = settings.Client;
    if (!_client && !settings.CaFile.empty()) {
        _own_client =
            std::make_unique<platform::CurlHttpClient>(platform::CurlHttpClient::Settings{settings.CaFile});
        _client = _own_client.get();
    }
}

platform::HttpClient& APIManager::client() const {
    return _client ? *_client : platform::CurrentHttpClient();
}

vexa::StorageManager* APIManager::storage_manager() const {
    vexa::Framework* framework = Framework() ? Framework() : vexa::Framework::Instance();
    return framework ? framework->StorageManager() : nullptr;
}

void APIManager::read_storage() {
    // The record object changes whenever the save is replaced or cleared.
    vexa::StorageManager* storage = storage_manager();
    _storage = storage ? storage->Storage<vexa::CommonStorage>() : nullptr;
}

void APIManager::send(const Message& request, const Descriptor* reply_type, ResponseCallback on_response,
                      ErrorCallback on_error, const vexa::APIAuthDataStorage* auth_data) {
    const platform::CpuTally::Scope counted(platform::Exchanges().caller);
    auto exchange = std::make_shared<Exchange>();
    exchange->request_type = request.GetDescriptor();
    exchange->reply_type = reply_type;
    exchange->on_response = std::move(on_response);
    exchange->on_error = std::move(on_error);
    Exchange& ex = *exchange;

    if (GetEngine().GetDevice().reachability == engine::NetworkReachability::NotReachable) {
        fail(ex, NETWORK_ERROR, "Network Was NotReachable");
        return;
    }
    ex.route = APIMap::Find(*request.GetDescriptor());
    if (!ex.route) {
        fail(ex, API_NOT_EXISTS_ERROR, "api mapping not found: " + vexa::MessageText::ToString(request));
        return;
    }

    platform::HttpRequestOptions options;
    options.url = _host + ex.route->Uri;
    // The message's text is the line's dearest part (an upload's is the whole save): only when kept.
    if (vexa::Logger::IsEnabled(vexa::Logger::LogLevel::Log))
        log("SendRequest[{0}]: url={1}, content={2}", ex.name(), options.url,
            vexa::MessageText::ToString(request));
    if (!ex.route->IgnoreAuth) {
        const vexa::APIAuthDataStorage* auth =
            auth_data ? auth_data : (_storage ? &_storage->APIAuthData() : nullptr);
        const std::string token = auth && auth->Token() ? *auth->Token() : std::string();
        if (token.empty()) {
            fail(ex, REFRESH_TOKEN_EXPIRE_ERROR, "APIAuthData Token Was Null");
            return;
        }
        options.headers = {{"token", token},
                           {"appId", AppID},
                           {"playerId", auth->PlayerID().value_or(std::string())},
                           {"playerSecret", auth->PlayerSecret().value_or(std::string())}};
    }
    options.method = ex.route->MethodType;
    // Only the whole exchange is limited; connecting keeps the transport's own limit.
    options.timeout_ms = _timeout_ms > 0 ? _timeout_ms : ex.route->Timeout * 1000;
    if (!request.SerializeToString(&options.body)) {
        guarded_failure(ex, ex.name() + " could not be encoded");
        return;
    }

    platform::HttpHandlers handlers;
    handlers.on_complete = [weak =
                                std::weak_ptr<Exchange>(exchange)](const platform::HttpResponse& response) {
        if (auto ex = weak.lock()) {
            ex->response = response;
            ex->completed = true;
        }
    };
    ex.http = client().Send(std::move(options), std::move(handlers));
    ++_exchanges_in_flight;
    GetEngine().StartTask(*this, run_exchange(std::move(exchange)));
}

engine::Task APIManager::run_exchange(std::shared_ptr<Exchange> exchange) {
    // The transfer moves on in the engine's poll phase; its completion is read here, in the task phase.
    // The parameter keeps the exchange alive; the condition holds a plain pointer to it.
    Exchange& ex = *exchange;
    co_await engine::WaitUntil{[&ex] { return ex.completed; }};
    const platform::CpuTally::Scope counted(platform::Exchanges().caller);
    // Counted down before the outcome goes out: a caller that looks sees this one ended.
    --_exchanges_in_flight;
    const platform::HttpResponse& r = ex.response;
    switch (r.result) {
        case platform::HttpResult::Finished:
            if (r.status == 0)
                fail(ex, HTTP_ERROR, "Empty Response");
            else if (r.status >= 200 && r.status <= 299)
                on_success_reply(ex, r.body);
            else if (r.status == 400 || r.status == 500)
                on_error_reply(ex, r.status, r.body);
            else
                // 304 included: a "not modified" carries no reply, and reading its empty body as one
                // would report, say, a deletion or a claim count the server never answered.
                fail(ex, HTTP_ERROR, std::to_string(r.status));
            break;
        case platform::HttpResult::Error:
            fail(ex, UNKNOWN_ERROR, r.error.empty() ? "HttpRequest Error With No Exception" : r.error);
            break;
        case platform::HttpResult::Aborted:
            fail(ex, HTTP_ERROR, "HttpRequest Aborted");
            break;
        case platform::HttpResult::ConnectTimedOut:
        case platform::HttpResult::TimedOut:
            fail(ex, HTTP_TIMEOUT_ERROR, "HttpRequest Timeout");
            break;
    }
}

void APIManager::on_success_reply(Exchange& ex, const std::string& body) {
    bool handed_over = false;
    try {
        const Descriptor* type = ex.route->ResponseType;
        const Message* prototype = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
        std::unique_ptr<Message> reply(prototype->New());
        std::string why;
        if (!vexa::MessageExtension::TryParse(*reply, body, &why)) {
            guarded_failure(ex, why);
            return;
        }
        if (type != ex.reply_type) {
            guarded_failure(ex, "the route answers " + type->name() + ", not " +
                                    (ex.reply_type ? ex.reply_type->name() : std::string("nothing")));
            return;
        }
        for (const std::string& member : ex.route->RequiredReplyMembers) {
            const FieldDescriptor* field = type->FindFieldByName(member);
            if (!field || !is_present(*reply, *field)) {
                guarded_failure(ex, type->name() + " came without its " + member);
                return;
            }
        }
        if (vexa::Logger::IsEnabled(vexa::Logger::LogLevel::Log))
            log("ReceivedResponse[{0}]: {1}", type->name(), vexa::MessageText::ToString(*reply));
        // Settled before the call: whatever the callback does, this exchange reports nothing more.
        ex.settled = true;
        handed_over = true;
        auto on_response = std::exchange(ex.on_response, nullptr);
        ex.on_error = nullptr;
        if (on_response) on_response(*reply);
    } catch (...) {
        const std::string what = describe(std::current_exception());
        if (handed_over) {
            // The caller's own code failed after it had its reply; telling it the request failed too
            // would give one request both outcomes.
            error("Send[{0}] exception: {1}", ex.name(), what);
            return;
        }
        guarded_failure(ex, what);
    }
}

void APIManager::on_error_reply(Exchange& ex, int status, const std::string& body) {
    APIError reply;
    std::string why;
    if (!vexa::MessageExtension::TryParse(reply, body, &why)) {
        fail(ex, HTTP_ERROR, std::to_string(status) + " With Exception: " + why);
        return;
    }
    fail(ex, reply.code(), reply.desc());
}

void APIManager::guarded_failure(Exchange& ex, const std::string& what) {
    error("Send[{0}] exception: {1}", ex.name(), what);
    fail(ex, UNKNOWN_ERROR, what);
}

void APIManager::fail(Exchange& ex, ErrorCode code, const std::string& message) {
    if (ex.settled) return;
    ex.settled = true;
    auto on_error = std::exchange(ex.on_error, nullptr);
    ex.on_response = nullptr;
    const std::string code_name = vexa::EnumExtension::CodeName(code);
    if (code == HTTP_TIMEOUT_ERROR) {
        log("Send[{0}] error: {1}, {2}", ex.name(), code_name, message);
    } else {
        warning("Send[{0}] error: {1}, {2}", ex.name(), code_name, message);
        if (code == AUTH_FAIL_ERROR || code == REFRESH_TOKEN_EXPIRE_ERROR) notify(ex, OnRequireLoginCallback);
        if (code == TOKEN_EXPIRE_ERROR) notify(ex, OnTokenExpireCallback);
    }
    if (!on_error) return;
    try {
        on_error(code, message);
    } catch (...) {
        error("Send[{0}] error callback exception: {1}", ex.name(), describe(std::current_exception()));
    }
}

void APIManager::notify(Exchange& ex, engine::Signal<>& hook) {
    // A listener that fails must not keep the caller from its error callback.
    try {
        hook.Emit();
    } catch (...) {
        error("Send[{0}] listener exception: {1}", ex.name(), describe(std::current_exception()));
    }
}

}  // namespace game
