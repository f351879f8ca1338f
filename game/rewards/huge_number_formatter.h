#pragma once
#include <string>

namespace game {

// Short amount texts for reward labels: billions as "B", millions as "M", smaller numbers in full.
class HugeNumberFormatter {
public:
    // 1,000,000,000 and up (either sign): whole billions, grouped by three, then "B"; from 1,000,000:
    // whole millions, grouped, then "M"; below: the plain number without grouping.
    static std::string FormatterHugeNumber(int value);
};

}  // namespace game
