#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillmoor::kit {

// The secrets, hosts and keys of one build. The game installs them before it starts the kit, and they last for that run
// of the app. Any thread may read or replace them. Never log one.
struct Settings {
  // All at their defaults until some are installed. What this gives never changes.
  static std::shared_ptr<const Settings> Current();
  static void Install(Settings settings);

  // Installs a changed copy of the current settings.
  static void Edit(const std::function<void(Settings&)>& edit);

  // The encrypted files. The distro key and the IV text are held as `CryptUtil::EncryptXor` gives them under the
  // scrambler's password. All four are ASCII.
  std::string ScramblerPassword;
  std::string ScrambledDistroKey;
  std::string ScrambledIvText;
  std::string ProjectKey;

  // Where the RPC server's address is asked for: "https://<host>:17233", without a trailing slash.
  std::string DefaultResolveURL;

  // An HTTPS page outside the studio that answers with success whenever the internet is reachable.
  std::string ConnectivityProbeUrl;

  // These hosts and all below them must present a pinned authority. An empty one matches nothing.
  std::string PinnedServiceDomain;
  std::string PinnedTestHost;

  // SHA-1 thumbprints in upper case: the pinned authorities, and the certificates whose expiry is tolerated.
  std::vector<std::string> TrustedRootCertHashes{
      "9E99A48A9960B14926BB7F3B02E22DA2B0AB7280", "594F2DD10352C2360138EE35AA906F973AA30BD3",
      "EC4191D1F357BD539483286FA67FD219143D2611", "933C6DDEE95C9C41A40F9F50493D82BE03AD87BF",
      "FB20FA8A6A93B375F054814F9E00273EA51A6138", "A8985D3A65E5E5C4B2D7D66D40C6DD2FB19C5436",
      "0EE52A5EE86FB949FCFC00BD2642D8FEB435D8D4", "CBFE9EB43B3B37FE0DFBC4C2EB2D4E07D08BD8E8",
      "F34DDECF3EA10BD2E2F6308ED1CE537B093578B3", "CABD2A79A1076A31F21D253635CB039D4329A5E8",
      "7DF1C5F3C9469A05BF61D564C5202F20EEE07210", "5A0FF7FAA281C344B05E1DEFF0ECDD72A434E1AA",
      "925A8F8D2C6D04E0665F596AFF22D863E8256F3F", "D1EB23A46D17D68FD92564C2F1F1601764D8E349",
      "D89E3BD43D5D909B47A18977AA9D5CE36CEE184C", "2B8F1B57330DBBA2D07A6C51F70EE90DDAB9AD8E",
      "AD7E1C28B064EF8F6003402014C3D0E3370EB58A", "8DA7F965EC5EFC37910F1C6E59FDC1CC6A6EDE16",
  };
  std::vector<std::string> TrustedIntermediateCertCertHashes{"C81A8BD1F9CF6D84C525F378CA1D3F8C30770E34"};
  std::vector<std::string> ExpiredTrustedRootCertX3Hashes{
      "DAC9024F54D8F6DF94935FB1732638CA6AD77C13",
      "27569466A96936FF0389FCEC77BB3A473097318A",
      "D122AD52DC8660BBCA4BA7E8D4D5AB2459BB6A7D",
  };

  // The accounts web site of each environment: scheme and host, without a path. The service endpoint's host tells the
  // environment: it ends in one of the two suffixes, or it is production. An empty suffix matches nothing.
  std::string AccountsSite;
  std::string TestAccountsSite;
  std::string InternalAccountsSite;
  std::string TestHostSuffix;
  std::string InternalHostSuffix;

  // The identity-check service's gateways. The ending of the base URL that the game gives picks the kind, and each
  // endpoint must end with its kind's suffix. An empty suffix matches nothing.
  std::string ExternalGatewaySuffix;
  std::string InternalGatewaySuffix;
  std::string TestGatewaySuffix;
  std::string ChinaExternalGateway;
  std::string VietnamExternalGateway;
  std::string InternalGateway;
  std::string TestGateway;

  // Where the holiday calendar is published: "https://<host>", without a trailing slash.
  std::string ContentServerHost;

  // The key of the real-name caches, as `CryptUtil::EncryptXor` gives it under the mask. Both are ASCII, and must stay
  // the same from one release to the next.
  std::string ScrambledRealNameCacheKey;
  std::string RealNameCacheKeyMask;

  // Where a player is sent to read a confirmation mail: the page of the first provider whose name occurs in the
  // address's domain, or else the search site, given without a trailing slash.
  std::vector<std::pair<std::string, std::string>> WebMailPages{
      {"qq", "https://mail.qq.com"},           {"163", "https://mail.163.com"},
      {"gmail", "https://mail.google.com"},    {"126", "https://mail.126.com"},
      {"sina", "https://mail.sina.com.cn"},    {"sohu", "https://mail.sohu.com"},
      {"hotmail", "https://outlook.live.com"}, {"Outlook", "https://outlook.live.com"},
  };
  std::string WebSearchAddress = "https://www.baidu.com";

  // The page of the studio's site that explains cloud saves.
  std::string CloudSaveWebUrl;

  // The port of the message broker, whose host the game gives to its messaging client.
  std::uint16_t BrokerPort = 1883;

  // The largest packet that the messaging client takes from the broker, which it announces when it connects. Chat's
  // notices take a few hundred bytes; a larger message is dropped on arrival.
  std::uint32_t BrokerMaximumPacketSize = 1024 * 1024;

  // The AES key, 16 ASCII characters, of the data that web pages send encrypted.
  std::string WebViewMessageKey;

  // The most bytes, after decoding, of a reply that is held in memory: a service or RPC reply, the holiday calendar,
  // the consent document, a sync manifest. A longer one fails its call as a broken reply would.
  std::size_t MostReplyBytes = 4 * 1024 * 1024;

  // The same for a picture that the image loader fetches.
  std::size_t MostPictureBytes = 4 * 1024 * 1024;

  // The most pixels that a fetched picture may declare, which it takes in memory four bytes each once decoded: those
  // of the largest phone screen, 3840 x 2160, so that a picture fills any screen sharply. A larger one fails as a
  // longer one does.
  std::uint64_t MostPicturePixels = 3840 * 2160;

  // How long a file download or a folder sync goes on while its body delivers less than `SlowestDownloadRate` bytes a
  // second, before that file fails with a time-out. The rate counts for each file, and a host's link carries up to 12
  // files at once: a 2G link of 2,500 bytes a second gives each of them about 200, six times the rate, which leaves
  // room for a link that is shared unevenly or with another host's files. A host that trickles a byte a second still
  // loses the file within the stall, and meanwhile holds one of the connections that only downloads may take.
  std::chrono::seconds LongestDownloadStall{60};
  std::size_t SlowestDownloadRate = 32;
};

}  // namespace quillmoor::kit
