/*
 * Drives a TurnClient against a relay played by the test: what the client sends is collected in
 * `sent`, and answers go back through `answer` (built from a request) or `give` (raw bytes). Time
 * is a number handed to each call, so retransmissions and renewals that span minutes are checked
 * to the millisecond without waiting. The order matters throughout: a request must be read from
 * `sent` before it can be answered, since the answer has to repeat its transaction. The fixture
 * further down runs the same client over loopback sockets against a relay process and a running
 * clock, and the last test lets it talk to a port where no relay was started.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RelayTestHelpers.h"
#include "SteadyTimeSource.h"
#include "StunMessage.h"
#include "TurnClient.h"

namespace {

using Bytes = std::vector<uint8_t>;
using bw::StunMessage;
using bw::TurnClient;

using bwtest::OTHER_PEER;
using bwtest::PASSWORD;
using bwtest::PEER;
using bwtest::REALM;
using bwtest::REFLEXIVE;
using bwtest::RELAYED;
using bwtest::ScriptedRelay;
using bwtest::SERVER;
using bwtest::textBytes;
using bwtest::USER;

// Leaves the realm and the nonce unset. A test that wants a challenge the client can answer adds
// both; without them the 401 is a final refusal.
void unauthorized(StunMessage &m) {
  m.error_code = 401;
  m.error_reason = "Unauthorized";
}

}  // namespace

TEST(TurnClient, ABindingLearnsThePublicAddressOnlyFromTheAnswerToItsRequest) {
  ScriptedRelay relay;
  EXPECT_EQ(relay.client.getState(), TurnClient::IDLE);
  relay.client.requestBinding(0);
  ASSERT_EQ(relay.sent.size(), 1u);
  EXPECT_EQ(relay.sent[0].to, SERVER);
  const StunMessage request = relay.last();
  EXPECT_EQ(request.method, StunMessage::BINDING);
  EXPECT_EQ(request.message_class, StunMessage::REQUEST);
  EXPECT_EQ(request.integrity_at, 0u) << "a binding needs no credentials";
  EXPECT_EQ(relay.client.getState(), TurnClient::WORKING);

  // Each copy differs from the request in one field only, so a rejected answer shows that this
  // field is compared. Flipping one bit gives a transaction that is sure to differ.
  StunMessage other_transaction = request;
  other_transaction.transaction[0] ^= 1;
  StunMessage other_method = request;
  other_method.method = StunMessage::ALLOCATE;
  const auto mapped = [](StunMessage &m) { m.mapped = REFLEXIVE; };
  // Encoded by hand because the same bytes are given three times: from a foreign address, as the
  // true answer, and as a repeat of it.
  Bytes answer = bw::encodeStun([&] {
    StunMessage m;
    m.message_class = StunMessage::SUCCESS;
    m.transaction = request.transaction;
    m.mapped = REFLEXIVE;
    return m;
  }());
  // False means the datagram was not taken, and it does not count as dropped. The three strays
  // that follow come from the relay's address, so they are taken (true) but counted, which makes
  // 3.
  EXPECT_FALSE(relay.give(answer, PEER)) << "what is not from the relay is not the client's";
  EXPECT_EQ(relay.client.getDropped(), 0);
  EXPECT_TRUE(relay.answer(other_transaction, StunMessage::SUCCESS, mapped));
  EXPECT_TRUE(relay.answer(other_method, StunMessage::SUCCESS, mapped));
  EXPECT_TRUE(relay.give(textBytes("not a message of the relay's")));
  EXPECT_EQ(relay.client.getDropped(), 3);
  EXPECT_EQ(relay.client.getState(), TurnClient::WORKING);
  EXPECT_TRUE(relay.client.getReflexive().isEmpty());

  EXPECT_TRUE(relay.give(answer));
  EXPECT_EQ(relay.client.getState(), TurnClient::READY);
  EXPECT_EQ(relay.client.getReflexive(), REFLEXIVE);
  EXPECT_EQ(relay.relayed.data, nullptr) << "an answer carries no peer's data";
  // The transaction was settled by the first copy, so the repeat matches no open request: it is
  // taken and dropped, and the count goes from 3 to 4.
  EXPECT_TRUE(relay.give(answer));
  EXPECT_EQ(relay.client.getDropped(), 4) << "an answer comes once";
}

TEST(TurnClient, AnAllocationAnswersTheChallengeAndSignsItsRequest) {
  ScriptedRelay relay;
  relay.client.requestAllocation(0);
  const StunMessage first = relay.last();
  EXPECT_EQ(first.method, StunMessage::ALLOCATE);
  EXPECT_EQ(first.requested_transport, bw::stun::UDP);
  EXPECT_TRUE(first.username.empty());
  EXPECT_EQ(first.integrity_at, 0u);

  // The challenge itself is unsigned: the key depends on the realm, which the client learns only
  // here. The client sends its second request from within this call, without waiting for a tick.
  ASSERT_TRUE(relay.answer(first, StunMessage::ERROR, [](StunMessage &m) {
    unauthorized(m);
    m.realm = REALM;
    m.nonce = "first nonce";
  }));
  ASSERT_EQ(relay.sent.size(), 2u);
  const StunMessage second = relay.last();
  // The signed request is a new one and not a retransmission, so a late answer to the first cannot
  // be mistaken for an answer to it.
  EXPECT_NE(second.transaction, first.transaction);
  EXPECT_EQ(second.requested_transport, bw::stun::UDP);
  EXPECT_EQ(second.username, USER);
  EXPECT_EQ(second.realm, REALM);
  EXPECT_EQ(second.nonce, "first nonce");
  EXPECT_TRUE(bw::verifyStunIntegrity(relay.sent[1].bytes.data(), relay.sent[1].bytes.size(),
                                      second, relay.key));
  EXPECT_EQ(relay.client.getState(), TurnClient::WORKING);

  // Signed with the long-term key, because the client ignores an unsigned success once its own
  // request was signed.
  ASSERT_TRUE(relay.answer(
      second, StunMessage::SUCCESS,
      [](StunMessage &m) {
        m.relayed = RELAYED;
        m.mapped = REFLEXIVE;
        m.lifetime = 600;
      },
      relay.key));
  EXPECT_EQ(relay.client.getState(), TurnClient::READY);
  EXPECT_EQ(relay.client.getRelayed(), RELAYED);
  EXPECT_EQ(relay.client.getReflexive(), REFLEXIVE);
  EXPECT_EQ(relay.client.getDropped(), 0);
}

// Three requests leave in all: the unsigned one, one with "first nonce" and one with "second
// nonce". The limit of one retry keeps a relay that calls every nonce stale from holding the
// client in an endless exchange.
TEST(TurnClient, AStaleNonceIsRetriedOnceWithTheNewNonce) {
  ScriptedRelay relay;
  relay.client.requestAllocation(0);
  ASSERT_TRUE(relay.answer(relay.last(), StunMessage::ERROR, [](StunMessage &m) {
    unauthorized(m);
    m.realm = REALM;
    m.nonce = "first nonce";
  }));
  const auto stale = [](const std::string &nonce) {
    return [nonce](StunMessage &m) {
      m.error_code = 438;
      m.error_reason = "Stale Nonce";
      m.realm = REALM;
      m.nonce = nonce;
    };
  };
  // Kept before answering, because the answer makes the client send again and `last()` then
  // returns the new request.
  const StunMessage before = relay.last();
  ASSERT_TRUE(relay.answer(before, StunMessage::ERROR, stale("second nonce")));
  ASSERT_EQ(relay.sent.size(), 3u);
  const StunMessage retried = relay.last();
  EXPECT_NE(retried.transaction, before.transaction);
  EXPECT_EQ(retried.nonce, "second nonce");
  EXPECT_TRUE(bw::verifyStunIntegrity(relay.sent[2].bytes.data(), relay.sent[2].bytes.size(),
                                      retried, relay.key));
  EXPECT_EQ(relay.client.getState(), TurnClient::WORKING);

  ASSERT_TRUE(relay.answer(retried, StunMessage::ERROR, stale("third nonce")));
  EXPECT_EQ(relay.sent.size(), 3u) << "retried once only";
  EXPECT_EQ(relay.client.getState(), TurnClient::FAILED);
  EXPECT_EQ(relay.client.getError(), "the relay refused us: 438 Stale Nonce");
}

TEST(TurnClient, AnAnswerToASignedRequestCountsOnlyWithValidIntegrity) {
  struct Case {
    const char *name;
    StunMessage::Class answer_class;
    // An empty key leaves the answer unsigned.
    Bytes key;
    bool counts;
  };
  // The key is derived from user, realm and password together, so another password alone gives a
  // key that does not verify.
  const Bytes right = bw::stunLongTermKey(USER, REALM, PASSWORD);
  const Bytes wrong = bw::stunLongTermKey(USER, REALM, "guess");
  const std::vector<Case> cases = {
      {"a success unsigned", StunMessage::SUCCESS, {}, false},
      {"a success signed with another key", StunMessage::SUCCESS, wrong, false},
      {"a success signed", StunMessage::SUCCESS, right, true},
      {"an error signed with another key", StunMessage::ERROR, wrong, false},
      {"an error signed", StunMessage::ERROR, right, true},
      // The relay cannot sign a refusal of the credentials themselves.
      {"an error unsigned", StunMessage::ERROR, {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRelay relay;
    relay.client.requestAllocation(0);
    ASSERT_TRUE(relay.answer(relay.last(), StunMessage::ERROR, [](StunMessage &m) {
      unauthorized(m);
      m.realm = REALM;
      m.nonce = "n";
    }));
    ASSERT_TRUE(relay.answer(
        relay.last(), c.answer_class,
        [](StunMessage &m) {
          m.relayed = RELAYED;
          // One filler serves both classes: it reads the class already set in the message, so an
          // error gets code 486 and a success keeps 0.
          m.error_code = m.message_class == StunMessage::ERROR ? 486 : 0;
        },
        c.key));
    // An answer that does not count adds one to the dropped count and leaves the request open, so
    // a genuine answer could still arrive. One that counts ends the work either way: READY for a
    // success, FAILED for the 486.
    EXPECT_EQ(relay.client.getDropped(), c.counts ? 0 : 1);
    EXPECT_EQ(relay.client.getState() != TurnClient::WORKING, c.counts);
  }
}

TEST(TurnClient, ARefusalFailsWithTheRelaysReasonFitToShow) {
  struct Case {
    const char *name;
    std::function<void(StunMessage &)> fill;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"wrong password", unauthorized, "the relay refused us: 401 Unauthorized"},
      {"quota",
       [](StunMessage &m) {
         m.error_code = 486;
         m.error_reason = "Allocation Quota Reached";
       },
       "the relay refused us: 486 Allocation Quota Reached"},
      {"padded with zeros",
       [](StunMessage &m) {
         m.error_code = 437;
         // The explicit length of 40 keeps the two zeros after the 38 characters of text; built
         // from the literal alone, the string would end at the first zero.
         m.error_reason = std::string("Allocation mismatch: wrong credentials\0\0", 40);
       },
       "the relay refused us: 437 Allocation mismatch: wrong credentials"},
      {"control characters",
       [](StunMessage &m) {
         m.error_code = 508;
         // Only the escape character and the line break are removed. The printable "[2J" after the
         // escape stays, harmless without it, and the space before "Capacity" stays too.
         m.error_reason = "Insufficient\x1b[2J\n Capacity";
       },
       "the relay refused us: 508 Insufficient[2J Capacity"},
      {"a long reason",
       [](StunMessage &m) {
         m.error_code = 500;
         // The relay chooses the length of its reason, so the client cuts it: of 700 characters
         // 128 remain in the error.
         m.error_reason.assign(700, 'x');
       },
       "the relay refused us: 500 " + std::string(128, 'x')},
      {"no reason", [](StunMessage &m) { m.error_code = 403; }, "the relay refused us: 403"},
      {"a success without a relayed address",
       [](StunMessage &m) {
         // Overrides the ERROR class that the loop below passes for every case, turning this
         // answer into a success that names a mapped address but no relayed one.
         m.message_class = StunMessage::SUCCESS;
         m.mapped = REFLEXIVE;
       },
       "the relay gave no relayed address"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRelay relay;
    relay.client.requestAllocation(0);
    ASSERT_TRUE(relay.answer(relay.last(), StunMessage::ERROR, [](StunMessage &m) {
      unauthorized(m);
      m.realm = REALM;
      m.nonce = "n";
    }));
    // Signed in every case, so the answer passes the integrity check and its content alone decides
    // the error.
    ASSERT_TRUE(relay.answer(relay.last(), StunMessage::ERROR, c.fill, relay.key));
    EXPECT_EQ(relay.client.getState(), TurnClient::FAILED);
    EXPECT_EQ(relay.client.getError(), c.error);
    EXPECT_TRUE(relay.client.getRelayed().isEmpty());
  }
  ScriptedRelay unchallenged;
  unchallenged.client.requestAllocation(0);
  ASSERT_TRUE(unchallenged.answer(unchallenged.last(), StunMessage::ERROR, unauthorized));
  EXPECT_EQ(unchallenged.client.getError(), "the relay refused us: 401 Unauthorized")
      << "a challenge without a realm and a nonce cannot be answered";
  EXPECT_EQ(unchallenged.sent.size(), 1u);

  ScriptedRelay unknown;
  unknown.client.requestBinding(0);
  Bytes answer = ScriptedRelay::answerBytes(unknown.last(), StunMessage::SUCCESS,
                                            [](StunMessage &m) { m.mapped = REFLEXIVE; });
  // Appends an attribute of type 0x7FFF with length 0. In STUN, types below 0x8000 must be
  // understood by the receiver, so the client has to fail here even though the mapped address is
  // present.
  answer.insert(answer.end(), {0x7F, 0xFF, 0x00, 0x00});
  // The header's length field counts the bytes after the header and must cover the added four.
  // Only its low byte is rewritten, which is enough while the body stays under 256 bytes.
  answer[3] = static_cast<uint8_t>(answer.size() - bw::stun::HEADER_SIZE);
  ASSERT_TRUE(unknown.give(answer));
  EXPECT_EQ(unknown.client.getError(),
            "the relay answered with attribute 0x7FFF, which we do not know");
}

TEST(TurnClient, AnUnansweredRequestIsSentAgainWithLongerWaitsThenGivenUp) {
  for (const bool allocation : {false, true}) {
    SCOPED_TRACE(allocation ? "allocation" : "binding");
    ScriptedRelay relay;
    // Starts away from zero, so a deadline counted from zero and not from the request would show.
    relay.now = 1000;
    if (allocation) {
      relay.client.requestAllocation(relay.now);
    } else {
      relay.client.requestBinding(relay.now);
    }
    // Stops one millisecond before the deadline, where the client must still be waiting; the step
    // to the deadline itself must then make it fail.
    relay.runUntil(1000 + TurnClient::GIVE_UP_MS - 1);
    EXPECT_EQ(relay.client.getState(), TurnClient::WORKING);
    std::vector<int64_t> times;
    for (const ScriptedRelay::Sent &sent : relay.sent) {
      times.push_back(sent.at - 1000);
      // Unchanged bytes mean that an answer to any of the copies settles the request, whichever of
      // them reached the relay.
      EXPECT_EQ(sent.bytes, relay.sent[0].bytes) << "the same request, the same transaction";
    }
    // The waits double: 250, 500, 1000 and 2000 ms add up to sends at 0, 250, 750, 1750 and 3750.
    EXPECT_EQ(times, (std::vector<int64_t>{0, 250, 750, 1750, 3750}));
    relay.runUntil(1000 + TurnClient::GIVE_UP_MS);
    EXPECT_EQ(relay.client.getState(), TurnClient::FAILED);
    EXPECT_EQ(relay.client.getError(), "the relay at 192.0.2.10:3478 did not answer");
    relay.runUntil(20000);
    EXPECT_EQ(relay.sent.size(), times.size()) << "nothing more once given up";
  }
}

TEST(TurnClient, TheAllocationItsPermissionsAndItsChannelsAreKeptAlive) {
  ScriptedRelay relay;
  relay.client.permitIp(PEER.ip, 0);
  relay.client.bindChannel(OTHER_PEER, 0);
  EXPECT_TRUE(relay.sent.empty()) << "they wait for the allocation";
  relay.allocate(600);
  // The first two are the allocation requests, unsigned and signed, so the permission is at index
  // 2 and the channel at index 3, in the order they were asked for.
  ASSERT_EQ(relay.sent.size(), 4u) << "asked as soon as the allocation is there";
  EXPECT_EQ(relay.decoded(2).method, StunMessage::CREATE_PERMISSION);
  EXPECT_EQ(relay.decoded(2).peer->ip, PEER.ip);
  EXPECT_EQ(relay.decoded(3).method, StunMessage::CHANNEL_BIND);
  EXPECT_EQ(relay.decoded(3).peer, OTHER_PEER);
  EXPECT_EQ(relay.decoded(3).channel, bw::stun::FIRST_CHANNEL);

  // Every request signed and answered at once; the nonce goes stale at the first refresh, and
  // what carries the old one is told so.
  struct Asked {
    int64_t at;
    StunMessage::Method method;
  };
  std::vector<Asked> asked;
  std::string nonce = "first nonce";
  const auto respond = [&](const StunMessage &request, const Bytes &bytes) {
    EXPECT_TRUE(bw::verifyStunIntegrity(bytes.data(), bytes.size(), request, relay.key));
    asked.push_back({relay.now, request.method});
    // The nonce changes on the first refresh, before the comparison below, so that very refresh is
    // already told its nonce is stale. A channel renewal sent at the same moment with the old
    // nonce is refused as well.
    if (request.method == StunMessage::REFRESH && nonce == "first nonce") nonce = "later nonce";
    if (request.nonce != nonce) {
      relay.answer(request, StunMessage::ERROR, [&nonce](StunMessage &m) {
        m.error_code = 438;
        m.nonce = nonce;
      });
      return;
    }
    relay.answer(
        request, StunMessage::SUCCESS,
        [&request](StunMessage &m) {
          // Only a refresh is answered with a lifetime. The 600 s granted at 540 s run until 1140
          // s, which puts the next refresh at 1080 s.
          if (request.method == StunMessage::REFRESH) m.lifetime = 600;
        },
        relay.key);
  };
  // These two were sent before `respond` was in place and are answered by hand; left open, they
  // would be sent again and appear among the recorded times.
  relay.answer(relay.decoded(2), StunMessage::SUCCESS, {}, relay.key);
  relay.answer(relay.decoded(3), StunMessage::SUCCESS, {}, relay.key);
  relay.runUntil(int64_t{20} * 60 * 1000, respond);
  ASSERT_EQ(relay.client.getState(), TurnClient::READY) << relay.client.getError();

  const auto times = [&asked](StunMessage::Method method) {
    std::vector<int64_t> seconds;
    for (const Asked &one : asked) {
      if (one.method == method) seconds.push_back(one.at / 1000);
    }
    return seconds;
  };
  EXPECT_EQ(times(StunMessage::REFRESH), (std::vector<int64_t>{540, 540, 1080}))
      << "a minute before the lifetime ends, the first one twice for its stale nonce";
  // Permissions are renewed every 240 s. None falls at 540 s, and by 720 s the client already
  // holds the later nonce, so no time appears twice.
  EXPECT_EQ(times(StunMessage::CREATE_PERMISSION),
            (std::vector<int64_t>{240, 480, 720, 960, 1200}));
  EXPECT_EQ(times(StunMessage::CHANNEL_BIND), (std::vector<int64_t>{540, 540, 1080}))
      << "the renewal at 540 s carried the stale nonce";
  EXPECT_EQ(relay.client.getDropped(), 0);
}

TEST(TurnClient, DataGoesInSendIndicationsUntilTheChannelIsBoundThenInChannelData) {
  ScriptedRelay relay;
  const Bytes ping = textBytes("ping");
  // Without an allocation the data is not queued for later: it is discarded and counted as
  // dropped.
  relay.client.sendTo(PEER, ping.data(), ping.size());
  EXPECT_TRUE(relay.sent.empty()) << "no allocation to send it through";
  EXPECT_EQ(relay.client.getDropped(), 1);
  relay.allocate();
  relay.client.permitIp(PEER.ip, 0);
  relay.answer(relay.last(), StunMessage::SUCCESS, {}, relay.key);

  relay.client.sendTo(PEER, ping.data(), ping.size());
  StunMessage indication = relay.last();
  EXPECT_EQ(indication.method, StunMessage::SEND);
  EXPECT_EQ(indication.message_class, StunMessage::INDICATION);
  EXPECT_EQ(indication.peer, PEER);
  EXPECT_EQ(Bytes(indication.data, indication.data + indication.data_size), ping);

  relay.client.bindChannel(PEER, 0);
  // Read before the next `sendTo`, after which `last()` would return the indication and not the
  // bind request that has to be answered.
  const StunMessage bind = relay.last();
  relay.client.sendTo(PEER, ping.data(), ping.size());
  EXPECT_EQ(relay.last().method, StunMessage::SEND) << "until the relay confirms the channel";
  relay.answer(bind, StunMessage::SUCCESS, {}, relay.key);
  relay.client.sendTo(PEER, ping.data(), ping.size());
  EXPECT_EQ(relay.sent.back().bytes,
            bw::encodeChannelData(bw::stun::FIRST_CHANNEL, ping.data(), ping.size()));

  const Bytes pong = textBytes("pong!");
  const auto data_from = [&pong](const bw::NetAddress &peer) {
    StunMessage data;
    data.method = StunMessage::DATA;
    data.message_class = StunMessage::INDICATION;
    data.peer = peer;
    data.has_data = true;
    // The message only points at the bytes of `pong`, which must live until `encodeStun` has
    // copied them into the datagram.
    data.data = pong.data();
    data.data_size = pong.size();
    return bw::encodeStun(data);
  };
  struct Case {
    const char *name;
    Bytes bytes;
    bool relayed;
  };
  const std::vector<Case> cases = {
      {"a Data indication from the peer", data_from(PEER), true},
      {"a Data indication from another peer", data_from(OTHER_PEER), false},
      {"ChannelData on the peer's channel",
       bw::encodeChannelData(bw::stun::FIRST_CHANNEL, pong.data(), pong.size()), true},
      {"ChannelData on another channel",
       bw::encodeChannelData(bw::stun::FIRST_CHANNEL + 1, pong.data(), pong.size()), false},
      {"ChannelData cut short", Bytes{0x40, 0x00, 0x00, 0x09, 'p'}, false},
  };
  int64_t dropped = relay.client.getDropped();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(relay.give(c.bytes));
    if (c.relayed) {
      EXPECT_EQ(relay.relayed.peer, PEER);
      ASSERT_NE(relay.relayed.data, nullptr);
      EXPECT_EQ(Bytes(relay.relayed.data, relay.relayed.data + relay.relayed.size), pong);
      // Nothing is copied, so the data is valid only as long as the datagram's own buffer.
      EXPECT_GE(relay.relayed.data, c.bytes.data()) << "a view into the datagram";
      EXPECT_EQ(relay.client.getDropped(), dropped);
    } else {
      // An earlier case left a pointer here, so null also shows that the result is reset for each
      // datagram.
      EXPECT_EQ(relay.relayed.data, nullptr);
      EXPECT_EQ(relay.client.getDropped(), ++dropped);
    }
  }
  // Three pings left after the allocation, two in indications and one on the channel; the one
  // refused at the start does not count. With the two pongs accepted that is 3 * 4 + 2 * 5 = 22
  // bytes of payload, headers excluded.
  EXPECT_EQ(relay.client.getBytesRelayed(), 3 * ping.size() + 2 * pong.size());
}

TEST(TurnClient, APeerTheRelayWillNotCarryIsLetGoAlone) {
  ScriptedRelay relay;
  relay.allocate();
  relay.client.permitIp(PEER.ip, 0);
  relay.answer(
      relay.last(), StunMessage::ERROR,
      [](StunMessage &m) {
        m.error_code = 403;
        m.error_reason = "Forbidden IP";
      },
      relay.key);
  // A 403 for the allocation itself makes the client fail; for a single permission it costs only
  // that peer.
  EXPECT_EQ(relay.client.getState(), TurnClient::READY);
  StunMessage data;
  data.method = StunMessage::DATA;
  data.message_class = StunMessage::INDICATION;
  data.peer = PEER;
  data.has_data = true;
  EXPECT_TRUE(relay.give(bw::encodeStun(data)));
  EXPECT_EQ(relay.relayed.data, nullptr) << "its permission is gone";
  // Runs past the moment at which a granted permission would be renewed. The three requests are
  // the two for the allocation and the one refused.
  relay.runUntil(TurnClient::PERMISSION_RENEW_MS + 1000);
  EXPECT_EQ(relay.sent.size(), 3u) << "and it is not asked again";
}

TEST(TurnClient, ReleaseEndsTheAllocationWithARefreshOfNoLifetime) {
  ScriptedRelay relay;
  relay.allocate();
  // Left unanswered on purpose: the release must also stop the retransmission of this request.
  relay.client.bindChannel(PEER, 0);
  relay.client.release(0);
  const StunMessage release = relay.last();
  EXPECT_EQ(release.method, StunMessage::REFRESH);
  EXPECT_EQ(release.lifetime, 0u);
  EXPECT_EQ(release.username, USER);
  // The client is idle at once, without waiting for the relay to confirm the release.
  EXPECT_EQ(relay.client.getState(), TurnClient::IDLE);
  EXPECT_TRUE(relay.client.getRelayed().isEmpty());

  const size_t sent = relay.sent.size();
  const Bytes ping = textBytes("ping");
  relay.client.sendTo(PEER, ping.data(), ping.size());
  relay.runUntil(int64_t{20} * 60 * 1000);
  EXPECT_EQ(relay.client.getState(), TurnClient::IDLE) << "an unanswered release is let go";
  // The four are the release's repeats after 250, 750, 1750 and 3750 ms. Twenty minutes would also
  // bring out a forgotten refresh, permission or channel renewal, and the ping adds nothing
  // either.
  EXPECT_EQ(relay.sent.size(), sent + 4) << "only the release, sent again until given up";
}

// The same client against a real relay server on loopback.
class TurnClientOnARealRelay : public ::testing::Test {
 protected:
  // `start` returns an empty string on success. The quota of one allocation per user is what the
  // test of the full relay depends on.
  void SetUp() override { ASSERT_EQ(server.start({"user-quota=1"}), "") << server.log(); }

  /// Hands the client what reaches the socket and ticks it, until the condition holds or
  /// five seconds pass; each datagram is shown to `seen` first, and what a peer sent through
  /// the relay is kept in `relayed_text`.
  bool pumpUntil(TurnClient &client, const bwtest::UdpSocket &socket,
                 const std::function<bool()> &condition,
                 const std::function<void(const Bytes &)> &seen = {}) {
    const int64_t end = clock.nowMs() + 5000;
    while (clock.nowMs() < end) {
      if (condition()) return true;
      bw::NetAddress from;
      Bytes bytes;
      // Waits at most 10 ms, so the client is ticked regularly and retransmits even when nothing
      // arrives.
      if (socket.receive(10, from, bytes)) {
        // Runs before the client takes the datagram, so a callback can clear `relayed_text` and
        // the lines below fill it again from this same datagram.
        if (seen) seen(bytes);
        TurnClient::Relayed relayed;
        EXPECT_TRUE(client.take(from, bytes.data(), bytes.size(), clock.nowMs(), relayed));
        if (relayed.data != nullptr) {
          // Copied because the view points into `bytes`, which ends with this pass of the loop.
          relayed_text.assign(reinterpret_cast<const char *>(relayed.data), relayed.size);
          relayed_from = relayed.peer;
        }
      }
      client.tick(clock.nowMs());
    }
    // The last datagram or tick may have fulfilled the condition just as the time ran out.
    return condition();
  }

  // True means that the request was settled, by success or by failure; the caller still has to
  // check for READY or FAILED.
  bool allocate(TurnClient &client, const bwtest::UdpSocket &socket) {
    client.requestAllocation(clock.nowMs());
    return pumpUntil(client, socket, [&] { return client.getState() != TurnClient::WORKING; });
  }

  // The test framework builds a new fixture for each test, so each has its own relay process and
  // no allocation counts against the quota of the next test.
  bwtest::TurnServerProcess server;
  bw::SteadyTimeSource clock;
  std::string relayed_text;
  bw::NetAddress relayed_from;
};

TEST_F(TurnClientOnARealRelay, ABindingGivesThisSocketsOwnAddress) {
  bwtest::UdpSocket socket;
  TurnClient client(server.address(), USER, PASSWORD, socket.sender());
  client.requestBinding(clock.nowMs());
  ASSERT_TRUE(pumpUntil(client, socket, [&] { return client.getState() != TurnClient::WORKING; }));
  EXPECT_EQ(client.getState(), TurnClient::READY) << client.getError();
  // On loopback no address translation lies between the two, so the address the relay sees is the
  // one the socket is bound to.
  EXPECT_EQ(client.getReflexive(), socket.address());
}

TEST_F(TurnClientOnARealRelay, AnAllocationCarriesDataBothWaysWithAPermittedPeer) {
  bwtest::UdpSocket socket;
  bwtest::UdpSocket peer;
  Bytes last_sent;
  // The callback holds references to `last_sent` and `socket`, so both are declared before the
  // client and outlive it.
  TurnClient client(server.address(), USER, PASSWORD,
                    [&](const bw::NetAddress &to, const uint8_t *data, size_t size) {
                      last_sent.assign(data, data + size);
                      socket.send(to, data, size);
                    });
  ASSERT_TRUE(allocate(client, socket));
  ASSERT_EQ(client.getState(), TurnClient::READY) << client.getError();
  const bw::NetAddress relayed_address = client.getRelayed();
  EXPECT_EQ(relayed_address.ip, bwtest::LOOPBACK);
  EXPECT_NE(relayed_address.port, 0);
  EXPECT_NE(relayed_address, server.address());
  EXPECT_EQ(client.getReflexive(), socket.address());

  // Until the permission is in place the relay drops what the peer sends: it sends again.
  client.permitIp(bwtest::LOOPBACK, clock.nowMs());
  // Indications come first, because a bound channel takes over the sending and there would be no
  // way back to them within this allocation.
  for (const bool channel : {false, true}) {
    SCOPED_TRACE(channel ? "over a channel" : "in indications");
    if (channel) client.bindChannel(peer.address(), clock.nowMs());
    bool in_channel_data = false;
    relayed_text.clear();
    int64_t next_ping = 0;
    ASSERT_TRUE(pumpUntil(
        client, socket,
        [&] {
          // Pings again every 50 ms, since those sent before the relay has put the permission in
          // place are lost.
          if (clock.nowMs() >= next_ping) {
            peer.send(relayed_address, "ping");
            next_ping = clock.nowMs() + 50;
          }
          // The form is checked along with the text: after `bindChannel`, pings may still arrive
          // in indications until the relay has bound the channel, and those must not end the wait.
          return relayed_text == "ping" && in_channel_data == channel;
        },
        [&](const Bytes &bytes) {
          in_channel_data = bw::looksLikeChannelData(bytes.data(), bytes.size());
          // Ties the text to the datagram just classified; otherwise a ping left from an earlier
          // indication could be paired with the form of a later datagram.
          relayed_text.clear();
        }));
    EXPECT_EQ(relayed_from, peer.address());
    const bw::NetAddress from_peer = peer.address();
    // A different text for each round, so a reply delayed from the first cannot pass for that of
    // the second.
    const std::string pong = channel ? "pong over a channel" : "pong";
    client.sendTo(from_peer, reinterpret_cast<const uint8_t *>(pong.data()), pong.size());
    EXPECT_EQ(bw::looksLikeChannelData(last_sent.data(), last_sent.size()), channel);
    bw::NetAddress from;
    Bytes bytes;
    ASSERT_TRUE(peer.receive(2000, from, bytes));
    EXPECT_EQ(from, relayed_address);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), pong);
  }
  EXPECT_EQ(client.getState(), TurnClient::READY) << client.getError();
}

TEST_F(TurnClientOnARealRelay, AWrongPasswordOrAFullRelayFailsWithTheRelaysReason) {
  bwtest::UdpSocket wrong_socket;
  TurnClient wrong(server.address(), USER, "not the password", wrong_socket.sender());
  ASSERT_TRUE(allocate(wrong, wrong_socket));
  EXPECT_EQ(wrong.getState(), TurnClient::FAILED);
  EXPECT_EQ(wrong.getError(), "the relay refused us: 401 Unauthorized");

  // The account may hold one allocation at a time.
  bwtest::UdpSocket first_socket;
  TurnClient first(server.address(), USER, PASSWORD, first_socket.sender());
  ASSERT_TRUE(allocate(first, first_socket));
  ASSERT_EQ(first.getState(), TurnClient::READY) << first.getError();
  // A socket of its own, because a relay tells allocations apart by the client's address. From the
  // first socket this would be a second request for the allocation it already has, not one over
  // the quota.
  bwtest::UdpSocket second_socket;
  TurnClient second(server.address(), USER, PASSWORD, second_socket.sender());
  ASSERT_TRUE(allocate(second, second_socket));
  EXPECT_EQ(second.getState(), TurnClient::FAILED);
  EXPECT_EQ(second.getError(), "the relay refused us: 486 Allocation Quota Reached");

  // The release is answered, and signed as it must be (the relay lets the quota go later).
  first.release(clock.nowMs());
  // The state is IDLE as soon as `release` returns and cannot show that the answer came, so the
  // arrival of a datagram is awaited instead.
  bool answered = false;
  ASSERT_TRUE(pumpUntil(
      first, first_socket, [&] { return answered; }, [&](const Bytes &) { answered = true; }));
  // The flag is set before the client takes the datagram but looked at only in the next pass, so
  // the answer has been processed by now. Zero dropped means that it matched the release and its
  // signature was valid.
  EXPECT_EQ(first.getDropped(), 0);
  EXPECT_EQ(first.getState(), TurnClient::IDLE);
}

TEST(TurnClientWithoutARelay, ARelayThatIsNotThereFailsAfterTheRetransmissions) {
  bwtest::UdpSocket socket;
  const bw::NetAddress nobody{bwtest::LOOPBACK, bwtest::freeUdpPort()};
  TurnClient client(nobody, USER, PASSWORD, socket.sender());
  client.requestAllocation(0);
  // Time is the loop counter, one millisecond a pass, so the whole series of retransmissions runs
  // through without real waiting. The bound is inclusive, since the client gives up exactly at
  // GIVE_UP_MS after the request at 0.
  for (int64_t now = 1; now <= TurnClient::GIVE_UP_MS; now++) {
    bw::NetAddress from;
    Bytes bytes;
    TurnClient::Relayed relayed;
    if (socket.receive(0, from, bytes)) client.take(from, bytes.data(), bytes.size(), now, relayed);
    client.tick(now);
  }
  EXPECT_EQ(client.getState(), TurnClient::FAILED);
  EXPECT_EQ(client.getError(), "the relay at " + nobody.toString() + " did not answer");
}
