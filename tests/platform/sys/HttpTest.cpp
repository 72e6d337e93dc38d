// HTTP GET and form POST against a loopback server.
#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "platform/sys/Http.h"

// Scripts a reply on the loopback server, calls HttpGet or HttpPostForm against it, and checks
// both what the caller gets back and what the server recorded. The failure cases, from error
// statuses to an address that is not a web one, must end in EHttpError.
TEST(Http, GetAnswersTheReplyBody) {
  TLoopbackHttpServer server;
  server.Reply(200, "db.example\r\n1433\r\nsa\r\n");
  EXPECT_EQ(HttpGet(server.Url("/dip?user=wang")), "db.example\r\n1433\r\nsa\r\n");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Target, "/dip?user=wang");
}

TEST(Http, PostSendsTheFieldsAsAnEncodedForm) {
  TLoopbackHttpServer server;
  server.Reply(200, "ok");
  EXPECT_EQ(HttpPostForm(server.Url("/back.asp"), {{"Data", "运行期异常：\r\nA&B=C 100%"}, {"x", ""}}), "ok");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Target, "/back.asp");
  // The pairs go out in the given order, and a field with an empty value keeps its name and equals
  // sign.
  EXPECT_EQ(requests[0].Body, "Data=" + UrlEncode("运行期异常：\r\nA&B=C 100%") + "&x=");
  EXPECT_EQ(UrlEncode("A&B=C 100%~"), "A%26B%3DC%20100%25~");
  // One character is three UTF-8 bytes, E8 BF 90, each escaped by itself.
  EXPECT_EQ(UrlEncode("运"), "%E8%BF%90");
}

TEST(Http, ErrorStatusesAndUnreachableServersRaise) {
  TLoopbackHttpServer server;
  for (int status : {400, 404, 500}) {
    server.Reply(status, "error page");
    EXPECT_THROW(HttpGet(server.Url("/x")), EHttpError) << status;
    EXPECT_THROW(HttpPostForm(server.Url("/x"), {{"Data", "1"}}), EHttpError) << status;
  }
  // A port nobody listens on: take one from a server that has stopped.
  String url;
  {
    TLoopbackHttpServer gone;
    url = gone.Url("/x");
  }
  EXPECT_THROW(HttpGet(url), EHttpError);
  EXPECT_THROW(HttpGet("not a url"), EHttpError);
  EXPECT_THROW(HttpGet("file:///etc/passwd"), EHttpError);  // only web addresses
}
