#pragma once
#include "framework/services/listenable_data.h"

namespace vexa {

// The base of every shared record: state that outlives a scene without being saved, one record per
// class, held by ShareDataManager. TClass is the record's own class.
template <class TClass>
class ShareData : public ListenableData<TClass> {
protected:
    ShareData() = default;
};

}  // namespace vexa
