/*
 * Turns each result of the attribution service into one log line. The two data callbacks flatten
 * their map with text_of first, the two failure callbacks pass the error text through, and nothing
 * is kept between calls.
 */
#include "game/account/account_attribution_listener.h"

#include "framework/core/logger.h"

namespace game {

namespace {

// The service's data as one text, "key=value" pairs in key order.
std::string text_of(const std::map<std::string, std::string>& data) {
    std::string text;
    for (const auto& [key, value] : data) {
        // The separator goes before each pair except the first: a=1 and b=2 give "a=1, b=2", and
        // an empty map gives an empty text.
        if (!text.empty()) text += ", ";
        text += key + "=" + value;
    }
    return text;
}

}  // namespace

void AccountAttributionListener::OnConversionDataSuccess(const std::map<std::string, std::string>& data) {
    vexa::Logger::Log("AccountManager: attribution conversion data: {0}", text_of(data));
}

void AccountAttributionListener::OnConversionDataFail(const std::string& error) {
    vexa::Logger::Error("AccountManager: attribution conversion data failed: {0}", error);
}

void AccountAttributionListener::OnAppOpenAttribution(const std::map<std::string, std::string>& data) {
    vexa::Logger::Log("AccountManager: attribution of the app's opening: {0}", text_of(data));
}

void AccountAttributionListener::OnAttributionFailure(const std::string& error) {
    vexa::Logger::Error("AccountManager: attribution of the app's opening failed: {0}", error);
}

}  // namespace game
