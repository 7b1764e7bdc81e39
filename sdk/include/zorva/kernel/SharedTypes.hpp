// The enumerations shared by the whole SDK and the game.
#pragma once

#include <cstdint>

namespace zorva {

// The platform a build targets.
enum class PlatformType : std::int32_t {
  // LanguageWrapper builds its saved-data key from the enumerator's name, so Web_Poki gives
  // "Web_Poki-language-current"; renaming an entry leaves choices saved under the old name unread.
  Unknown = 0,
  Web_Generic = 1,
  Web_GameDistribution = 2,
  Web_GameMonetize = 3,
  Web_CrazyGames = 4,
  Web_Kongregate = 5,
  Web_WGPlayground = 6,
  Web_GamePix = 7,
  Web_Poki = 8,
  Web_YandexGames = 9,
  Web_SmartMarket = 10,
  Web_VKontakte = 11,
  Web_VK_Play = 12,
  Web_Odnoklassniki = 13,
  Web_Beeline = 14,
  Web_ZorvaGames = 15,
  Web_Playdeck = 16,
  Web_Y8 = 17,
  Web_Coolmath = 18,
  Web_WeChat = 19,
  Android_Generic = 20,
  IOS_Generic = 21,
};

// A value-initialized DeviceType is Unknown, not a real device.
enum class DeviceType : std::int32_t {
  Unknown = 0,
  Mobile_Android = 1,
  Mobile_IPhone = 2,
  Mobile_IPad = 3,
  Computer_Windows = 4,
  Computer_Linux = 5,
  Computer_Mac = 6,
};

// Has no unknown entry: zero is English, so a value-initialized LanguageType reads as a real
// language. A new entry needs a conversion both ways in EngineLanguage.
enum class LanguageType : std::int32_t {
  English = 0,
  Russian = 1,
  Japanese = 2,
  Chinese = 3,
  Turkish = 4,
  Hindi = 5,
  Korean = 6,
  Portuguese = 7,
  Indonesian = 8,
  German = 9,
  Spanish = 10,
  Italian = 11,
  Ukrainian = 12,
  Polish = 13,
  French = 14,
};

}  // namespace zorva
