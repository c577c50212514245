#pragma once

// What an opener shares, which picks the share sheet's text and picture rules
// per platform. Openers may pass any number; one without a rule of its own
// shares the plain parameter set.
enum KXShareContentType : int {
    // A web page shared through the page's own data.
    KXShareContentTypeWebPage = 0,
    KXShareContentTypeGuessResult = 1,
    // The fixed picture "share_wf" on QQ zone, WeChat friend and moments, QQ friend.
    KXShareContentTypeFixedPicture = 2,
    // Guessing-game and friend invitations: the text leads the Sina Weibo text,
    // "logo512" is the picture on QQ zone, WeChat friend and moments, QQ friend.
    KXShareContentTypeInvitation = 5,
    // Topic pages, web pages, the about screen: on WeChat moments the content is
    // the title and "logo512" the picture.
    KXShareContentTypePage = 6,
    // About us: the about-us texts replace the plain ones on the panel.
    KXShareContentTypeAboutUs = 8,
    // Web pages: QQ zone fills a missing title or link from the default share
    // words, QQ gets no text.
    KXShareContentTypeWeb = 9,
    KXShareContentTypeMatch = 10,
};
