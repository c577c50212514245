-- Applications to join a listed members-only room (a public group): the
-- applicant, who may not enter, sends its words to the room in an iq; the
-- room's owners and admins get them from the room, with the applicant's
-- address, and may invite the applicant in. Hidden or open rooms take no
-- applications; members and the banned need none.
local st = require "util.stanza";
local jid_bare = require "util.jid".bare;
local new_id = require "util.id".medium;

local mod_muc = module:depends "muc";
local xmlns_apply = "urn:kx:im:1";

module:hook("iq-set/bare/" .. xmlns_apply .. ":apply", function (event)
	local origin, stanza = event.origin, event.stanza;
	local room = mod_muc.get_room_from_jid(jid_bare(stanza.attr.to));
	if not room then
		origin.send(st.error_reply(stanza, "cancel", "item-not-found"));
		return true;
	end
	local applicant = jid_bare(stanza.attr.from);
	local affiliation = room:get_affiliation(applicant);
	if affiliation == "outcast" then
		origin.send(st.error_reply(stanza, "auth", "forbidden"));
		return true;
	elseif affiliation then
		origin.send(st.error_reply(stanza, "cancel", "conflict"));
		return true;
	elseif room:get_hidden() or not room:get_members_only() then
		origin.send(st.error_reply(stanza, "cancel", "not-allowed"));
		return true;
	end
	local words = stanza.tags[1]:get_text() or "";
	for user, user_affiliation in room:each_affiliation() do
		if user_affiliation == "owner" or user_affiliation == "admin" then
			-- Kept in the runner's archive too: one who is away, or whose
			-- link is dead when it comes, reads it there on the next login.
			module:send(st.message({ from = room.jid, to = user, type = "normal", id = new_id() })
				:tag("apply", { xmlns = xmlns_apply, user = applicant }):text(words):up()
				:tag("store", { xmlns = "urn:xmpp:hints" }):up());
		end
	end
	origin.send(st.reply(stanza));
	return true;
end);
