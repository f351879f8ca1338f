#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vexa {

// The analytics part of a live-ops activity: which activity, and whether the player or the game
// started what is reported.
struct ActivityParam {
    std::string ActivityName;
    bool IsAuto = false;
    std::string Reason;
    std::int32_t MainProgress = 0;

    ActivityParam() = default;
    ActivityParam(std::string activity_name, bool is_auto, std::string reason, std::int32_t main_progress)
        : ActivityName(std::move(activity_name)),
          IsAuto(is_auto),
          Reason(std::move(reason)),
          MainProgress(main_progress) {}
};

// What a revenue analytics event says about one purchase or ad view. The store and the ad rules
// fill it; the placement is the name of the placement value that produced the revenue.
struct RevenueParam {
    std::string Placement;
    std::int32_t ShopConfigID = 0;  // 0 for ads
    std::string GroupID;            // ads only
    std::string ProductID;
    std::int32_t PriceUs = 0;  // US cents
    std::string PaymentID;
    std::string OrderID;
    std::string Receipt;  // for the server's verification; never sent to analytics
    std::optional<ActivityParam> Activity;
};

}  // namespace vexa
