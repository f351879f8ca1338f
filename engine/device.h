#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Facts about the device. The program fills them from the machine or from settings; tests set them.
// A reported 0 (frequency, memory) means the device did not say.
struct Device {
    std::string platform_name = "Android";
    int processor_frequency_mhz = 0;
    int system_memory_mb = 0;
    std::string operating_system = "Android OS";
    std::string model = "desktop";
    std::string unique_identifier;
    std::string region = "US";                // ISO two-letter code
    std::string system_language = "English";  // by English name
    NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
};

struct SafeArea {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

// Screen facts in pixels.
struct Screen {
    int width = 1080;
    int height = 1920;
    float dpi = 420.f;
    int refresh_rate = 60;
    SafeArea safe_area{0.f, 0.f, 1080.f, 1920.f};
};

// The folders of the application: where the app itself is (its data folder), its packaged
// read-only assets, its writable data folder and its temporary cache; and the addresses handed to
// the system browser or store app.
struct Application {
    std::string data_path = ".";
    std::string streaming_assets_path = "package";
    std::string persistent_data_path = "data";
    std::string temporary_cache_path = "cache";
    // Headless, nothing opens: every address asked for is kept, in order.
    std::vector<std::string> opened_urls;
    void OpenURL(std::string url) { opened_urls.push_back(std::move(url)); }
};

}  // namespace engine
