#pragma once
#include <map>
#include <string>

#include "platform/analytics.h"

namespace game {

// The account's listener of the attribution service's results: it only logs what the service
// reports, the failures as errors. The start-up hands the service the entry behaviour's listener, so
// this one hears something only where a caller hands it over.
class AccountAttributionListener final : public platform::ConversionListener {
public:
    void OnConversionDataSuccess(const std::map<std::string, std::string>& data) override;
    void OnConversionDataFail(const std::string& error) override;
    void OnAppOpenAttribution(const std::map<std::string, std::string>& data) override;
    void OnAttributionFailure(const std::string& error) override;
};

}  // namespace game
