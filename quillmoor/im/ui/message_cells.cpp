/*
 * Fills the rows of a conversation, as a text bubble or as a card. Both kinds of SetMessage keep
 * the message, get the client from the conversation, choose what to show and align the row by
 * whether the message is the user's own. The width comes in separately and reaches the label
 * through its RectSizeLimiter. Rows are reused, so state tied to the previous message, such as a
 * picture still loading, has to be dropped when the next one comes.
 */
#include "quillmoor/im/ui/message_cells.h"

#include <random>

#include "quillmoor/im/im_client_controller.h"
#include "quillmoor/im/message_controller.h"
#include "quillmoor/im/ui/rect_size_limiter.h"
#include "quillmoor/platform/base/text.h"
#include "quillmoor/platform/ui/controls.h"
#include "quillmoor/platform/ui/properties.h"

namespace quillmoor::im {
namespace {

constexpr float kAvatarWidth = 96;
constexpr float kMargins = 20;

// A card's background is kept at the size it is shown, and at most this many pixels along each axis, 4 MiB: a message
// may declare a card of any size.
constexpr std::uint32_t kLargestCardSide = 1024;

// Callers hold the returned pointer while they fill the cell, which keeps the client alive for
// that long.
std::shared_ptr<IMClientController> ClientOf(const ConversationModel& conversation) {
  auto client = conversation.IMClient();
  if (!client) throw Error(ErrorKind::Disposed, "The conversation's chat client is gone.");
  return client;
}

// The marker value itself does not count as extended.
bool IsExtended(const MessageModel& message) {
  return message.Type > MessageType::ExtendedMessageTypeBegin;
}

std::optional<CustomMessage> CardOf(const MessageModel& message) {
  try {
    return message.ContentAsCustomMessage();
  } catch (const Error&) {
    return std::nullopt;
  }
}

std::string Unsupported(const IMClientController& client) {
  return client.GetLocalizedText("MESSAGE_NOT_SUPPORTED_RAW");
}

// Tries the most specific text first. A keyed message uses the client's table, and falls through
// when the table, the content or the key is missing. An extended message names its game if its
// card can be read, and is blank if not.
std::string TextOf(const MessageModel& message, const IMClientController& client) {
  if (message.Type == MessageType::Text) return message.Content.value_or("");
  if (const auto texts = client.KeyedMessages();
      message.Type == MessageType::KeyedMessage && texts && message.Content) {
    if (const auto keyed = texts->find(*message.Content); keyed != texts->end()) return keyed->second;
  }
  if (!IsExtended(message)) return Unsupported(client);
  const auto card = CardOf(message);
  if (!card) return "";
  return Substitute(client.GetLocalizedText("MESSAGE_NOT_SUPPORTED_WITH_GAME"), client.GetGameName(card->AppId));
}

// Works from the declared size, because the layout is rebuilt only after the picture has been
// asked for. Each axis is capped on its own: 1500 x 300 shown pixels become 1024 x 300.
ui::PictureSize BackgroundFit(const ui::Image& background, glm::ivec2 size) {
  const auto shown = ShownSizeOf(background, size);
  return {std::min(shown.Width, kLargestCardSide), std::min(shown.Height, kLargestCardSide)};
}

// Both ends of each range can occur. Nothing keeps the result, so filling a cell again draws
// another size.
glm::ivec2 RandomCardSize() {
  std::minstd_rand random(std::random_device{}());
  return {std::uniform_int_distribution(150, 299)(random), std::uniform_int_distribution(40, 599)(random)};
}

}  // namespace

void BaseMessageViewController::SetContact(ContactPtr contact) {
  // A new sender must not appear under the previous one's picture, while the same contact keeps
  // the picture it has.
  if (contact != _avatar->Contact()) _avatar->ResetImage();
  _avatar->SetContact(std::move(contact));
}

void BaseMessageViewController::SetPrferedWidth(float width) {
  ui::Find<ui::LayoutElement>(Object(), ".").PreferredWidth = width;
}

void BaseMessageViewController::Expose(ui::Properties& properties) {
  properties.Add("avatar", _avatar).Add("layoutGroup", _layoutGroup).Add("textBackground", _textBackground);
}

void BaseMessageViewController::OnCreate() {
  // The handlers capture a bare `this`; their subscriptions are members, so they go with the cell.
  _clicks.push_back(_avatar->OnAvatarClicked.Subscribe([this](const auto& sender) { OnAvatarClicked.Raise(sender); }));
  if (auto* body = _textBackground->Object().GetComponent<ui::Button>()) {
    // The message is read at the click, so a reused cell reports its present one. The copy keeps
    // it alive if a handler gives this cell another message.
    _clicks.push_back(body->OnClick.Subscribe([this] { OnContentClicked.Raise(Object(), MessagePtr(_message)); }));
  }
}

// Call it after the content is set, because it ends by rebuilding the body's layout. The pivot
// lies on the side the row is aligned to, so an own message's body grows to the left and another's
// to the right.
void BaseMessageViewController::SetLayoutAlignment(bool isSelf) {
  _layoutGroup->ChildAlignment = isSelf ? ui::Alignment::UpperRight : ui::Alignment::UpperLeft;
  _layoutGroup->ReverseArrangement = !isSelf;
  _textBackground->Transform().Pivot = {isSelf ? 1 : 0, 1};
  ui::RebuildLayout(_textBackground->Object());
}

void BaseMessageViewController::LimitWidth(const ui::Label& label, float cellWidth, float share) {
  // A cell 300 wide with a share of 0.9 gives (300 - 96 - 20) * 0.9 = 165.6. The floor of 1
  // matters because the limiter takes zero or less as no limit: a cell 100 wide would otherwise
  // give -14.4 and leave the label unbounded.
  const float width = std::max((cellWidth - kAvatarWidth - kMargins) * share, 1.f);
  ui::Find<RectSizeLimiter>(label.Object(), ".").maxSize = {width, 0};
}

void TextMessageViewController::SetMessage(const ConversationModel& conv, MessagePtr message) {
  _message = std::move(message);
  const auto client = ClientOf(conv);
  const bool isSelf = client->MessageController().IsMessageFromSelf(*_message);
  _text->SetText(TextOf(*_message, *client));
  _text->Style.Alignment = isSelf ? ui::Alignment::MiddleRight : ui::Alignment::MiddleLeft;
  SetLayoutAlignment(isSelf);
}

void TextMessageViewController::SetPrferedWidth(float width) {
  LimitWidth(*_text, width, 0.9f);
  BaseMessageViewController::SetPrferedWidth(width);
}

void TextMessageViewController::Expose(ui::Properties& properties) {
  BaseMessageViewController::Expose(properties);
  properties.Add("text", _text);
}

void CustomMessageMessageViewController::SetMessage(const ConversationModel& conv, MessagePtr message) {
  _message = std::move(message);
  // Without this, a picture requested for the cell's previous message could arrive on this one.
  _background.Cancel();
  const auto client = ClientOf(conv);
  if (const auto card = IsExtended(*_message) ? CardOf(*_message) : std::nullopt) {
    const glm::ivec2 size{card->Width, card->Height};
    ShowCard(card->Title.value_or(""), size);
    // A background that does not load is not worth a log line.
    if (!IsAbsentOrEmpty(card->BackgroundImage))
      std::ignore = _background.Show(_textBackground, *card->BackgroundImage, BackgroundFit(*_textBackground, size));
  } else if (IsExtended(*_message)) {
    // Reached when the type is extended but its card could not be read.
    ShowCard(Unsupported(*client), {150, 200});
  } else if (_message->Type <= MessageType::Text) {
    ShowCard(Unsupported(*client), RandomCardSize());
  }
  SetLayoutAlignment(client->MessageController().IsMessageFromSelf(*_message));
}

void CustomMessageMessageViewController::SetPrferedWidth(float width) {
  LimitWidth(*_title, width, 0.7f);
  BaseMessageViewController::SetPrferedWidth(width);
}

void CustomMessageMessageViewController::Expose(ui::Properties& properties) {
  BaseMessageViewController::Expose(properties);
  properties.Add("title", _title);
}

void CustomMessageMessageViewController::ShowCard(std::string title, glm::ivec2 size) {
  _title->SetText(std::move(title));
  // These are only wishes to the layout; SetLayoutAlignment, called afterwards, makes them take
  // effect.
  auto& body = ui::Find<ui::LayoutElement>(_textBackground->Object(), ".");
  body.PreferredWidth = static_cast<float>(size.x);
  body.PreferredHeight = static_cast<float>(size.y);
}

}  // namespace quillmoor::im
