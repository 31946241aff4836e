/*
 * Runs the strict check through real handshakes. For each case, Accepts starts a server that
 * impersonates a host and presents a chosen chain, then reports whether a client's call got
 * through. The fixture's root is trusted by the network layer but not pinned, so a test can tell a
 * refusal over pinning from one by the standard validation. Tests fill the settings' lists step by
 * step, and what was listed earlier stays in force for later calls of the same test.
 */
#include <gmock/gmock.h>

#include "host/studio/studio_server.h"
#include "quillmoor/kit/settings.h"
#include "quillmoor/platform/net/network.h"
#include "quillmoor/transport/rpc/rpc_client.h"
#include "testing/platform/log_capture.h"
#include "testing/platform/wait.h"

namespace quillmoor::transport {
namespace {

using host::Certificate;
using host::Validity;
using kit::Settings;
using testing::ElementsAre;
using Policy = RPCClient::CertificateValidationPolicy;

class StrictCheckTest : public testing::Test {
 protected:
  StrictCheckTest() {
    Settings::Edit([](Settings& settings) {
      // The capital letter checks that the setting is folded to lower case as well as the host.
      settings.PinnedServiceDomain = "Studio.test";
      settings.DefaultResolveURL = "https://resolve.studio.test:17233";
    });
    net::AddTrustRoot(root.Pem());
  }

  // The member pointer picks which of the settings' lists receives the thumbprint.
  static void List(std::vector<std::string> Settings::* list, const Certificate& certificate) {
    Settings::Edit([&](Settings& settings) { (settings.*list).push_back(certificate.Thumbprint()); });
  }

  // Each call has a server of its own, and so a new handshake.
  bool Accepts(const std::string& host, host::CertificateChain chain, Policy policy = Policy::ValidateQuillmoorHosts) {
    host::StudioServer server;
    server.Impersonate(host);
    server.Present(std::move(chain));
    server.ReplyWith("/client_rpc", {});
    const auto client = RPCClient::Builder()
                            .WithServerOverride(host)
                            .WithHttpsTransport()
                            .WithCertificateValidationPolicy(policy)
                            .Build();
    // Cleared just before the call and not after it, so that a test can read the lines of its
    // latest call.
    log.Clear();

    const auto error = test::AwaitFailure(client.CallRpc(1, {}));

    // A refusal has to come before the request is sent, so a failed call must leave the server's
    // count at 0.
    EXPECT_EQ(server.Count(), error ? 0 : 1);
    EXPECT_TRUE(!error || KindOf(CauseOf(error)) == ErrorKind::Authentication) << Describe(error);
    return !error;
  }

  test::LogCapture log;
  const Certificate root = Certificate::MakeRoot("Unpinned");
  // Issued by the root above, which therefore has to be declared first.
  const Certificate leaf = root.IssueServer("api.studio.test");
};

TEST_F(StrictCheckTest, EverySpellingOfAStudioHostNeedsAPinnedRoot) {
  for (const auto* host : {"api.studio.test.", "api.studio.test", "API.Studio.Test"}) {
    EXPECT_FALSE(Accepts(host, {leaf})) << host;
    EXPECT_TRUE(log.Contains("Root Cert:false"));
  }
  // These lines come from the last spelling alone, "API.Studio.Test", as each call clears the log.
  // The host is already in lower case there.
  EXPECT_THAT(log.Lines(), ElementsAre("Root Cert(CN=Unpinned): " + root.Thumbprint() + ", host: api.studio.test",
                                       "Root Cert:false, ChainElements.Count:2 host: api.studio.test"));
  EXPECT_FALSE(Accepts("studio.test", {root.IssueServer("studio.test")}));
  // The name ends in "studio.test" but is no subdomain of it, so the unpinned root is enough.
  EXPECT_TRUE(Accepts("evilstudio.test", {root.IssueServer("evilstudio.test")}));
  EXPECT_TRUE(Accepts("api.studio.test", {leaf}, Policy::Loose));

  List(&Settings::TrustedRootCertHashes, root);
  EXPECT_TRUE(Accepts("api.studio.test", {leaf}));
  // The root is pinned by now, but the leaf names api.studio.test, and pinning does not make up
  // for the wrong name.
  EXPECT_FALSE(Accepts("www.studio.test", {leaf}));
}

TEST_F(StrictCheckTest, APinnedCertificateCountsOnlyInsideTheBuiltChain) {
  const auto pinned = Certificate::MakeRoot("Pinned");
  net::AddTrustRoot(pinned.Pem());
  List(&Settings::TrustedRootCertHashes, pinned);
  // The server sends the pinned root along, but the leaf was issued by the other one, so the chain
  // that gets built does not contain it.
  EXPECT_FALSE(Accepts("api.studio.test", {leaf, pinned}));

  const auto alone = Certificate::MakeSelfSigned("api.studio.test");
  net::AddTrustRoot(alone.Pem());
  List(&Settings::TrustedRootCertHashes, alone);
  // Both trusted and listed, yet a chain of one certificate has no authority above the server's
  // own.
  EXPECT_FALSE(Accepts("api.studio.test", {alone}));
  EXPECT_THAT(log.Lines(), ElementsAre("Root Cert:false, ChainElements.Count:1 host: api.studio.test"));
}

TEST_F(StrictCheckTest, APinnedIntermediateMustStandRightBelowTheRoot) {
  const auto upper = root.IssueIntermediate("Upper");
  const auto lower = upper.IssueIntermediate("Lower");
  // The root is not sent. The validator adds it from the trusted roots, which makes four
  // certificates with the upper intermediate at index 2.
  const host::CertificateChain chain{lower.IssueServer("api.studio.test"), lower, upper};

  List(&Settings::TrustedIntermediateCertCertHashes, lower);
  EXPECT_FALSE(Accepts("api.studio.test", chain));
  // Chains of three or more are answered by the intermediate's check, before the lines about the
  // root are reached.
  EXPECT_THAT(log.Lines(), testing::IsEmpty());
  List(&Settings::TrustedIntermediateCertCertHashes, upper);
  EXPECT_TRUE(Accepts("api.studio.test", chain));
}

TEST_F(StrictCheckTest, ToleratesOnlyTheListedExpiredCertificates) {
  // The host cdn.test is not pinned, so the outcomes below depend on trust and dates alone.
  const auto expired = Certificate::MakeRoot("Expired", Validity::Expired);
  const host::CertificateChain chain{expired.IssueServer("cdn.test"), expired};
  const auto stranger = Certificate::MakeRoot("Stranger", Validity::Expired);
  net::AddTrustRoot(expired.Pem());
  EXPECT_FALSE(Accepts("cdn.test", chain));

  List(&Settings::ExpiredTrustedRootCertX3Hashes, expired);
  List(&Settings::ExpiredTrustedRootCertX3Hashes, stranger);
  EXPECT_TRUE(Accepts("cdn.test", chain));
  // The list of tolerated certificates has no effect under the loose policy.
  EXPECT_FALSE(Accepts("cdn.test", chain, Policy::Loose));
  // The root is excused, but the leaf has expired as well and is not listed.
  EXPECT_FALSE(Accepts("cdn.test", {expired.IssueServer("cdn.test", Validity::Expired)}));
  // Listed, but never added to the trusted roots: the list excuses a date, not a lack of trust.
  EXPECT_FALSE(Accepts("cdn.test", {stranger.IssueServer("cdn.test"), stranger}));
}

TEST_F(StrictCheckTest, NoPolicyTrustsASelfSignedServer) {
  for (const auto policy : {Policy::TrustAll, Policy::Loose, Policy::ValidateQuillmoorHosts}) {
    EXPECT_FALSE(Accepts("cdn.test", {Certificate::MakeSelfSigned("cdn.test")}, policy));
  }
}

TEST_F(StrictCheckTest, ABareAddressIsPinnedAsTheResolveHost) {
  const host::CertificateChain chain{root.IssueServer("resolve.studio.test")};
  // The certificate names the resolve host and not the address. The log shows that the check was
  // made for the host of DefaultResolveURL, which falls under the pinned domain.
  EXPECT_FALSE(Accepts("10.0.0.5", chain));
  EXPECT_TRUE(log.Contains("host: resolve.studio.test"));
  List(&Settings::TrustedRootCertHashes, root);
  EXPECT_TRUE(Accepts("10.0.0.5", chain));
}

TEST_F(StrictCheckTest, OnceInstalledItGuardsTheResolveRequest) {
  host::StudioServer server;
  server.Impersonate("resolve.studio.test");
  server.ReplyWith("/addr", {.Body = "10.0.0.5:7000"}, 2);
  EXPECT_TRUE(test::Await(RPCClient::Builder().Build().GetServerAddress()));

  RPCClient::InstallGlobalStrictQuillmoorCertificateValidation();

  EXPECT_FALSE(test::Await(RPCClient::Builder().Build().GetServerAddress()));
  // Still 1 from the first lookup, because the second is refused before its request arrives.
  EXPECT_EQ(server.Count(), 1);
}

}  // namespace
}  // namespace quillmoor::transport
