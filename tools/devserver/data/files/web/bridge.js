// What the bridge's test pages keep for the tests: every answer the
// application gives, oldest first, with the page function it called and
// that function's arguments (data, code, status) as received.
window.bridge = {
  answers: [],
  keep: function (callback, args) {
    this.answers.push({
      callback: callback,
      dataType: typeof args[0],
      data: args[0],
      code: args[1],
      status: args[2],
      count: args.length
    });
  },
  // A call as the servers' script library makes it.
  address: function (command, argument) {
    return 'http://mirevato/' + command + '?mirevatoJSSDK(' + encodeURIComponent(JSON.stringify(argument)) + ')';
  },
  call: function (command, argument) { location.href = this.address(command, argument); },
  answersText: function () { return JSON.stringify(this.answers); }
};

function onAnswer() { bridge.keep('onAnswer', arguments); }
window.app = { bridge: { onAnswer: function () { bridge.keep('app.bridge.onAnswer', arguments); } } };
// The page's own counter after an up-vote.
function chgUpNum() { bridge.keep('chgUpNum', arguments); }
