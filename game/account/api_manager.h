#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ref.h"
#include "engine/signal.h"
#include "framework/api/fwd.h"
#include "framework/subsystem_container.h"
#include "game/account/api_settings.h"

namespace platform {
class HttpClient;
class CurlHttpClient;
}  // namespace platform

namespace vexa {
class APIAuthDataStorage;
class CommonStorage;
class StorageManager;
}  // namespace vexa

namespace game {

// The one client of the game server. A feature hands it a request message and two callbacks; it sends
// the message's encoding over HTTPS on the request's route with the stored sign-in headers, decodes
// the reply as the route's reply type and calls back with the reply or with one error code and text.
// One Send is one attempt: nothing is retried, queued or cancelled here.
class APIManager : public vexa::Subsystem {
public:
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;

    // The application id of this build (16 digits), sent as "appId"; a build setting.
    static const std::string AppID;
    // The base address the build points at; a build setting, replaced by APISettings::Host.
    static const std::string DefaultHost;

    APIManager();
    ~APIManager() override;
    APIManager(const APIManager&) = delete;
    APIManager& operator=(const APIManager&) = delete;

    // Sends `request` on its route. Exactly one of the callbacks is called, once, on the main thread;
    // a null one is skipped. Failures found before anything is sent (no network, no route, no token)
    // reach `on_error` before Send returns. `auth_data` replaces the stored sign-in record for this one
    // request; null uses the stored one.
    template <class Request, class Reply>
    void Send(const Request& request, std::function<void(const Reply&)> on_response, ErrorCallback on_error,
              const vexa::APIAuthDataStorage* auth_data = nullptr) {
        ResponseCallback on_message;
        if (on_response)
            on_message = [callback = std::move(on_response)](const google::protobuf::Message& reply) {
                callback(static_cast<const Reply&>(reply));
            };
        send(request, Reply::descriptor(), std::move(on_message), std::move(on_error), auth_data);
    }

    // This build's platform: always PLATFORM_GOOGLE.
    static Platform GetPlatform();
    // The account-level save record of the moment; null before the save store has one.
    vexa::CommonStorage* Storage() const { return _storage.get(); }
    // The base address this manager sends to.
    const std::string& Host() const { return _host; }
    // Exchanges sent and not yet ended.
    int ExchangesInFlight() const { return _exchanges_in_flight; }

    // Raised for code 16 (the access token has expired).
    engine::Signal<> OnTokenExpireCallback;
    // Raised for codes 15 and 17 (the player must sign in again).
    engine::Signal<> OnRequireLoginCallback;

protected:
    engine::Task on_init(vexa::ParamList param_list) override;
    engine::Task on_cleanup() override;
    void OnDestroy() override;

private:
    struct Exchange;
    using ResponseCallback = std::function<void(const google::protobuf::Message&)>;

    void send(const google::protobuf::Message& request, const google::protobuf::Descriptor* reply_type,
              ResponseCallback on_response, ErrorCallback on_error,
              const vexa::APIAuthDataStorage* auth_data);
    engine::Task run_exchange(std::shared_ptr<Exchange> exchange);
    void on_success_reply(Exchange& exchange, const std::string& body);
    void on_error_reply(Exchange& exchange, int status, const std::string& body);
    void fail(Exchange& exchange, ErrorCode code, const std::string& message);
    void guarded_failure(Exchange& exchange, const std::string& what);
    void notify(Exchange& exchange, engine::Signal<>& hook);

    vexa::StorageManager* storage_manager() const;
    void read_storage();
    void apply_settings(const APISettings& settings);
    void remove_poll_hook();
    platform::HttpClient& client() const;

    std::string _host;
    int _timeout_ms = 0;  // 0: each route's own
    platform::HttpClient* _client = nullptr;
    std::unique_ptr<platform::CurlHttpClient> _own_client;
    int _poll_hook = 0;
    int _exchanges_in_flight = 0;
    std::shared_ptr<vexa::CommonStorage> _storage;
    engine::Ref<vexa::StorageManager> _reset_owner;
    engine::Signal<>::Id _reset_id = 0;
};

}  // namespace game
