#pragma once
// The UI languages the product knows: POSIX language code, Windows language identifier and the
// code that names a language's resource module.

#include <string_view>

namespace uilanguage_detail {

struct Language {
    std::string_view posix;
    unsigned int langId;
    std::u16string_view code;
};

inline constexpr Language sac_Languages[] = {
    {"en", 1033, u"ENU"}, {"de", 1031, u"DEU"}, {"fr", 1036, u"FRA"}, {"es", 3082, u"ESN"},
    {"it", 1040, u"ITA"}, {"nl", 1043, u"NLD"}, {"pt", 1046, u"PTB"}, {"da", 1030, u"DAN"},
    {"sv", 1053, u"SVE"}, {"nb", 1044, u"NOR"}, {"no", 1044, u"NOR"}, {"fi", 1035, u"FIN"},
    {"pl", 1045, u"PLK"}, {"cs", 1029, u"CSY"}, {"hu", 1038, u"HUN"}, {"ru", 1049, u"RUS"},
    {"el", 1032, u"ELL"}, {"tr", 1055, u"TRK"}, {"ja", 1041, u"JPN"}, {"ko", 1042, u"KOR"},
    {"zh", 2052, u"CHS"},
};

}  // namespace uilanguage_detail
